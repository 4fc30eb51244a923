/*
 * Tests the About box. It checks the box's texts, and that the centred labels sit in the frame,
 * each sized to its text and centred by its width. It checks that a fresh box looks the same each
 * time it is shown and is deleted when Ok is clicked. It also checks that only the home page label
 * opens a link, and how CentredLeft rounds.
 */
#include "ui/aboutunit.h"

#include "ui/globals.h"
#include "urlcatcher.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The labels the box centres inside GroupBox1; the ordering check below uses its own list.
const char* const CentredLabels[] = {"Label3", "Label12", "Label13", "Label14", "Label15"};

QLabel* LabelOf(const QDialog& box, const char* name)
{
    // findChild searches all descendants by default, so labels inside the frame are found too.
    return box.findChild<QLabel*>(QLatin1String(name));
}

// The texts and places of a shown box, to compare two boxes.
QStringList Snapshot(const QDialog& box)
{
    QStringList lines;
    // One line per label with its name, text and geometry; sorting makes the list independent of
    // child order.
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        const QRect g = label->geometry();
        lines << QStringLiteral("%1 %2 %3,%4 %5x%6")
                     .arg(label->objectName(), label->text())
                     .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    lines.sort();
    return lines;
}
} // namespace

TEST(AnAboutBox, ShowsItsTextsCentredInTheFrame)
{
    TAboutForm box;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(LabelOf(box, "Label3")->text(), ProductTitle);
    EXPECT_EQ(LabelOf(box, "Label15")->text(), QStringLiteral("Version 2.2"));
    EXPECT_EQ(LabelOf(box, "Label12")->text(), QStringLiteral("\u00A9 2026 The Zanvero developers"));
    EXPECT_TRUE(LabelOf(box, "Label13")->text().contains(QStringLiteral("GPL v3 or later")));
    EXPECT_EQ(LabelOf(box, "Label14")->text(), HomePageAddress());
    QString warning;
    // The warning is spread over four labels; joining them with spaces lets a phrase that crosses
    // a label break still be found.
    for (const char* name : {"Label8", "Label9", "Label10", "Label11"})
        warning += LabelOf(box, name)->text() + QLatin1Char(' ');
    EXPECT_TRUE(warning.contains(QStringLiteral("GNU General Public License")));
    EXPECT_TRUE(warning.contains(QStringLiteral("version 3 or")));
    EXPECT_TRUE(warning.contains(QStringLiteral("NO WARRANTY")));
    EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("&Ok"));

    const QGroupBox* frame = box.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    ASSERT_NE(frame, nullptr);
    int previousTop = -1;
    for (const char* name : CentredLabels) {
        const QLabel* label = LabelOf(box, name);
        EXPECT_EQ(label->parentWidget(), frame) << name;
        EXPECT_EQ(label->width(), label->sizeHint().width()) << name;  // sized to its new text
        // Integer halving, as in CentredLeft: a frame 329 wide and a label 100 wide give x 114.
        EXPECT_EQ(label->x(), (frame->width() - label->width()) / 2) << name;
    }
    for (const char* name : {"Label3", "Label15", "Label12", "Label13", "Label14"}) {
        EXPECT_GT(LabelOf(box, name)->y(), previousTop) << name;  // rows keep their order
        previousTop = LabelOf(box, name)->y();
    }
}

TEST(AnAboutBox, IsTheSameEachTimeAFreshOneIsShown)
{
    QStringList first;
    for (int i = 0; i < 2; ++i) {
        auto* box = new TAboutForm;
        // With WA_DeleteOnClose, accepting the box schedules its deletion, which the QPointer
        // check below confirms.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        const QStringList shot = Snapshot(*box);
        if (i == 0)
            first = shot;
        else
            EXPECT_EQ(shot, first);
        QPointer<TAboutForm> alive(box);
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        EXPECT_EQ(box->result(), QDialog::Accepted);
        // Deferred deletions only run from an event loop; sending them here deletes the box now,
        // so the QPointer becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
}

TEST(AnAboutBox, OpensTheHomePageWhenTheLinkIsClicked)
{
    UrlCatcher catcher({QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")});
    TAboutForm box;
    box.show();
    QTest::mouseClick(LabelOf(box, "Label12"), Qt::LeftButton);
    EXPECT_TRUE(catcher.Urls.isEmpty());
    QTest::mouseClick(LabelOf(box, "Label14"), Qt::LeftButton);
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0], QUrl(HomePageAddress()));
}

TEST(AHomePageAddress, IsTheManualBesideTheExecutableUnlessConfigured)
{
    const QUrl address(HomePageAddress());
    ASSERT_TRUE(address.isValid());
    // A local address must be the HTML manual beside the test binary; any other address must use
    // an http scheme.
    if (address.isLocalFile())
        EXPECT_EQ(address.toLocalFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/zanvero.html"));
    else
        EXPECT_TRUE(address.scheme().startsWith(QStringLiteral("http"))) << address.toString().toStdString();
}

TEST(ACentredLeft, HalvesTheSlackTowardZero)
{
    // (329 - 100) / 2 is 114 with the remainder dropped; the last two cases check rounding when
    // the label is wider than the frame.
    EXPECT_EQ(CentredLeft(329, 100), 114);
    EXPECT_EQ(CentredLeft(329, 329), 0);
    EXPECT_EQ(CentredLeft(329, 400), -35);  // -71 / 2, not -36
    EXPECT_EQ(CentredLeft(329, 330), 0);    // -1 / 2
}
