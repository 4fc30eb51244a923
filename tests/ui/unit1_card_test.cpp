// A card of RAW+JPEG shots with sidecars through the window: one number per
// shot, the sidecar on its own preview line, and what the status bar says
// after a run.
#include "form1fixture.h"

#include "engine/journalstore.h"
#include "support/fixtures.h"
#include "ui/outputlistbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>

namespace {
class Card : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(card_.isValid());
        Folder = QDir::cleanPath(card_.path());
        for (const QString& path : JournalPaths())
            QFile::remove(path);
        for (const char* name : {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.CR2.xmp"})
            WriteFile(In(QLatin1String(name)), name);
    }
    QString In(const QString& name) const { return Folder + QLatin1Char('/') + name; }
    // Lists the raw and JPEG files and queues them, with the shot option on.
    void QueueShots()
    {
        Find<QCheckBox>("CheckBox5")->setChecked(true);
        Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.cr2;*.jpg"));
        SelectFolder(Folder);
        Click("ToolButton3");
    }
    QString Summary() { return Find<QStatusBar>("summaryBar")->currentMessage(); }
    QStringList Preview() { return Find<TOutputListBox>("outputListBox")->Lines(); }

    QString Folder;

private:
    QTemporaryDir card_;
};

TEST_F(Card, IsRenamedWithOneNumberPerShotAndASummary)
{
    QueueShots();
    ASSERT_EQ(Column("readyListView", NameColumn), (QStringList {"IMG_0001.CR2", "IMG_0001.JPG"}));
    Click("previewButton");
    const QStringList lines = Preview();
    ASSERT_EQ(lines.size(), 3);
    ASSERT_TRUE(lines[0].endsWith(".CR2"));
    const QString stem = lines[0].chopped(4);
    EXPECT_EQ(lines, (QStringList {stem + ".CR2", stem + ".CR2.xmp", stem + ".JPG"}));
    EXPECT_TRUE(Summary().isEmpty());

    Click("renameButton");
    EXPECT_EQ(Preview(), lines);
    EXPECT_EQ(QDir(Folder).entryList(QDir::Files, QDir::Name),
              (QStringList {QFileInfo(lines[0]).fileName(), QFileInfo(lines[1]).fileName(), QFileInfo(lines[2]).fileName()}));
    EXPECT_EQ(Summary(), QStringLiteral("Renamed 3 files, undo with Edit > Undo Last Run"));

    Click("ToolButton8"); // the next action
    EXPECT_TRUE(Summary().isEmpty());
}

TEST_F(Card, ACopyRunSaysWhatItReplacedAndCounts)
{
    const QString out = Home() + QStringLiteral("/out");
    QDir().mkpath(out);
    Find<QRadioButton>("RadioButton3")->setChecked(true);
    Find<QLineEdit>("Edit3")->setText(out);
    QueueShots();
    Click("previewButton");
    const QStringList targets = Preview();
    ASSERT_EQ(targets.size(), 3);
    WriteFile(targets[2], "an earlier import");
    Click("renameButton");
    EXPECT_EQ(LogLines(), QStringList {QStringLiteral("Replaced: ") + targets[2] + QStringLiteral(" (moved to the Trash)")});
    EXPECT_EQ(ReadFile(targets[1]), "IMG_0001.CR2.xmp");
    EXPECT_EQ(Summary(), QStringLiteral("Copied 3 files, 1 replaced, undo with Edit > Undo Last Run"));

    // The same import again: every copy is there already, nothing is written or logged.
    const QStringList logged = LogLines();
    Click("renameButton");
    EXPECT_EQ(LogLines(), logged);
    EXPECT_EQ(Summary(), QStringLiteral("Copied 0 files, 3 already there"));

    // A run that cannot start says nothing there.
    QDir(out).removeRecursively();
    Click("renameButton");
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Summary().isEmpty());
}
} // namespace
