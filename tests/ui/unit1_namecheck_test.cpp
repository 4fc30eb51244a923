// The preview through the window: a target the output folder's file system
// cannot hold is logged and shown in red with the reason, every line tells
// the file it comes from, and the run then leaves those files alone.
#include "form1fixture.h"

#include "support/fixtures.h"
#include "support/mounts.h"
#include "ui/outputlistbox.h"

#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

namespace {
class PreviewMarks : public Form1Test {
protected:
    QString Card() const { return Home() + QStringLiteral("/card/"); }
    QString Out() const { return Home() + QStringLiteral("/out/"); }

    // Queues the card's two files for a copy into the output folder.
    void QueueCopy()
    {
        QDir().mkpath(Card());
        for (const char* name : { "IMG_0001.JPG", "IMG_0002.JPG" })
            WriteFile(Card() + QLatin1String(name), name);
        Find<QRadioButton>("RadioButton3")->setChecked(true);
        Find<QLineEdit>("Edit3")->setText(Out());
        SelectFolder(Card());
        Click("ToolButton3");
    }
    TOutputListBox& Box() { return *Find<TOutputListBox>("outputListBox"); }
    QString ToolTip(int line) { return Box().model()->index(line, 0).data(Qt::ToolTipRole).toString(); }
    bool Red(int line)
    {
        const QVariant brush = Box().model()->index(line, 0).data(Qt::ForegroundRole);
        return brush.isValid() && brush.value<QBrush>().color() == QColor(Qt::red);
    }

    Mounts Mounted; // undone before the home folder goes
};

TEST_F(PreviewMarks, RefusedLinesAreRedWithTheirReasonAndEveryLineTellsItsSource)
{
    QDir().mkpath(Out());
    MOUNT_OR_SKIP(Mounted.ExFat(Home() + QStringLiteral("/out.img"), Out()));
    QueueCopy();
    const QString reason = QStringLiteral("the name contains \":\", which this file system does not allow");
    const QString sources[]
        = { Card() + QStringLiteral("IMG_0001.JPG"), Card() + QStringLiteral("IMG_0002.JPG") };
    struct Case {
        const char* Prefix;
        bool Refused;
    };
    for (const Case& c : { Case { "Trip:", true }, Case { "Trip", false } }) {
        SCOPED_TRACE(c.Prefix);
        Find<QLineEdit>("Edit2")->setText(QLatin1String(c.Prefix));
        const qsizetype logged = LogLines().size();
        Click("previewButton");

        const QStringList lines = Box().Lines();
        ASSERT_EQ(lines.size(), 2);
        QStringList refusals;
        for (int i = 0; i < 2; ++i) {
            const QString fromTo = sources[i] + QStringLiteral(" -> ") + lines[i];
            EXPECT_EQ(ToolTip(i), c.Refused ? fromTo + QLatin1Char('\n') + reason : fromTo);
            EXPECT_EQ(Red(i), c.Refused);
            if (c.Refused)
                refusals.append(QStringLiteral("Rename refused:") + sources[i] + QStringLiteral(" To ")
                    + lines[i] + QStringLiteral(": ") + reason);
        }
        EXPECT_EQ(LogLines().mid(logged), refusals);
        if (c.Refused && qEnvironmentVariableIsSet("ZANVERO_SCREENS"))
            Form().grab().save(
                qEnvironmentVariable("ZANVERO_SCREENS") + QStringLiteral("/preview-refused.png"));
    }

    // The same refusals come before the run, which copies nothing of them.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("Trip:"));
    qsizetype logged = LogLines().size();
    Click("previewButton");
    const QStringList refused = LogLines().mid(logged);
    ASSERT_EQ(refused.size(), 2);
    logged = LogLines().size();
    Click("renameButton");
    EXPECT_EQ(LogLines().mid(logged), refused);
    EXPECT_EQ(QDir(Out()).entryList(QDir::Files), QStringList());
}
} // namespace
