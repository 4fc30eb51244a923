/*
 * Drives the main window through listing a folder, queueing files, previewing, renaming in place,
 * copying to the output folder and the error log's blinking caption. The fixture fills a fresh
 * temporary folder with four files and a subfolder. Each test selects that folder in the tree,
 * moves rows into the queue with the toolbar buttons, and reads results back through the base
 * fixture's helpers: list columns, status bar panels, log lines, recorded message boxes and
 * errors. Expected paths are built from Folder, the folder's cleaned path.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/globals.h"
#include "ui/outputlistbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// A folder with three listed files, one hidden file and a subfolder.
class RunThrough : public Form1Test {
protected:
    // The base setup runs first so the window and helpers exist before files are written. The
    // hidden file and the subfolder let the listing test show that neither becomes a row.
    void SetUp() override
    {
        Form1Test::SetUp();
        // If the temporary folder could not be made, every path built below would be meaningless,
        // so the setup stops here.
        ASSERT_TRUE(photos_.isValid());
        // cleanPath removes any trailing or doubled separator, so In() and the expected strings
        // join with exactly one slash.
        Folder = QDir::cleanPath(photos_.path());
        // Each file's content is its own name, so a copy can be checked against its source by
        // content.
        for (const char* name : {"a.jpg", "b.jpg", "c.txt", ".hidden.jpg"})
            WriteFile(Folder + QLatin1Char('/') + QString::fromLatin1(name), name);
        QDir(Folder).mkdir(QStringLiteral("sub"));
    }
    // Lists the folder and queues every file.
    void QueueAll()
    {
        SelectFolder(Folder);
        // ToolButton3 appends every listed row to the queue and logs a line for each name already
        // queued.
        Click("ToolButton3");
    }
    QString In(const QString& name) const { return Folder + QLatin1Char('/') + name; }
    // The preview box's lines, one full target path per queued file.
    QStringList OutputLines() { return Find<TOutputListBox>("outputListBox")->Lines(); }
    bool Enabled(const char* name) { return Find<QPushButton>(name)->isEnabled(); }

    // Cleaned path of the temporary folder, with no trailing slash; the window's own folder
    // strings add one.
    QString Folder;

private:
    // The folder and its contents are removed when the fixture is destroyed, so no test sees
    // another's files.
    QTemporaryDir photos_;
};
} // namespace

TEST_F(RunThrough, ListsTheFolderSelectedInTheTree)
{
    SelectFolder(Folder);
    // The window keeps its current folder with a trailing slash, unlike Folder.
    EXPECT_EQ(CurrentFolder, Folder + QLatin1Char('/'));
    QStringList names = Column("folderListView", NameColumn);
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg", "c.txt"}));
    // Three rows, each with the same directory column, show that the listing does not descend into
    // the subfolder.
    EXPECT_EQ(Column("folderListView", DirectoryColumn), QStringList(3, Folder + QLatin1Char('/')));
    // StatusBar2 counts listed files and StatusBar4 counts queued ones.
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:3"));
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:0"));

    // "*.JPG" still matches a.jpg and b.jpg, so the filter ignores case: 3 rows become 2 after
    // Button3 lists again.
    Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.JPG"));
    Click("Button3");
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:2"));
}

TEST_F(RunThrough, QueuesRefusesDuplicatesRemovesAndClears)
{
    SelectFolder(Folder);
    // The listing order is not asserted, so the rows are referred to by index from here on.
    const QStringList listed = Column("folderListView", NameColumn);
    Click("ToolButton1");  // nothing selected: nothing queued, counters refreshed
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:0"));
    EXPECT_FALSE(Enabled("previewButton"));

    // Rows are selected as 2 then 0, but the queue gets listed[0] before listed[2], so rows are
    // queued in list order, not selection order.
    SelectRows("folderListView", {2, 0});
    Click("ToolButton1");
    EXPECT_EQ(Column("readyListView", NameColumn), (QStringList{listed[0], listed[2]}));
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:2"));
    EXPECT_TRUE(Enabled("previewButton"));
    EXPECT_TRUE(Enabled("renameButton"));

    // Queueing everything appends only listed[1]; the two names already queued are refused, each
    // logged with its full path.
    Click("ToolButton3");
    EXPECT_EQ(Column("readyListView", NameColumn), (QStringList{listed[0], listed[2], listed[1]}));
    EXPECT_EQ(LogLines(), (QStringList{QStringLiteral("Duplicat file name:") + In(listed[0]),
                                       QStringLiteral("Duplicat file name:") + In(listed[2])}));

    SelectRows("readyListView", {0, 2});
    // ToolButton7 removes queue rows 0 and 2, which leaves listed[2], the middle row after the
    // earlier append.
    Click("ToolButton7");
    EXPECT_EQ(Column("readyListView", NameColumn), QStringList{listed[2]});
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:1"));

    Click("previewButton");
    EXPECT_EQ(OutputLines().size(), 1);
    // ToolButton8 empties the queue and the preview and disables both run buttons, but leaves the
    // folder listing and its count of 3.
    Click("ToolButton8");
    EXPECT_EQ(Panel0("StatusBar4"), QStringLiteral("Total files:0"));
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:3"));
    EXPECT_FALSE(Enabled("previewButton"));
    EXPECT_FALSE(Enabled("renameButton"));
    EXPECT_TRUE(OutputLines().isEmpty());
}

TEST_F(RunThrough, EnterInTheFilterListsTheFolderAgainWithEveryPattern)
{
    SelectFolder(Folder);
    auto* filter = Find<QLineEdit>("filterEdit");
    // Patterns are split at ';' and trimmed, so " b.*" still matches: b.jpg and c.txt are listed,
    // a.jpg is not.
    filter->setText(QStringLiteral("*.txt; b.*"));
    QTest::keyClick(filter, Qt::Key_Return);
    // The listing after Enter is waited for before the list is read.
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(Column("folderListView", NameColumn), (QStringList{"b.jpg", "c.txt"}));
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:2"));
}

TEST_F(RunThrough, PreviewListsTheTargetsAndShowsTheirPage)
{
    QueueAll();
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    // With CheckBox2 checked, the prefix and number are joined by '-': queued "a.jpg" with prefix
    // "trip" becomes "trip-1.jpg".
    Click("CheckBox2");
    // The output field is trimmed and given a trailing slash when read, so "  /out " reads back as
    // "/out/".
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("  /out "));
    Click("previewButton");
    QStringList expected;
    const QStringList names = Column("readyListView", NameColumn);
    for (int k = 0; k < 3; ++k)
        expected.append(In(QStringLiteral("trip-%1.").arg(k + 1) + names[k].section(QLatin1Char('.'), -1)));
    EXPECT_EQ(OutputLines(), expected);
    // A preview switches the pages to index 1, the Preview Output page.
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1);
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), QStringLiteral("/out/"));
    auto* box = Find<TOutputListBox>("outputListBox");
    int widest = 0;
    for (const QString& line : expected)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(line));
    // The box's horizontal extent is the pixel width of its widest line plus 5, so long paths can
    // be scrolled into view.
    EXPECT_EQ(box->HorizontalExtent(), widest + 5);

    // In copy mode the targets go to the output folder rather than the source folder.
    Click("RadioButton3");
    Click("previewButton");
    EXPECT_TRUE(OutputLines().first().startsWith(QStringLiteral("/out/trip-1.")));
}

TEST_F(RunThrough, RenamesInPlaceAndShowsTheNewNames)
{
    QueueAll();
    const QStringList before = Column("readyListView", NameColumn);
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    Click("CheckBox2");
    // Home() given without a slash is read back with one (checked below).
    Find<QLineEdit>("Edit3")->setText(Home());
    Click("renameButton");

    QStringList renamed;
    for (int k = 0; k < 3; ++k) {
        renamed.append(QStringLiteral("trip-%1.").arg(k + 1) + before[k].section(QLatin1Char('.'), -1));
        // Each renamed file exists under its new name in the same folder and no longer under its
        // old one.
        EXPECT_TRUE(QFile::exists(In(renamed[k]))) << renamed[k].toStdString();
        EXPECT_FALSE(QFile::exists(In(before[k])));
    }
    EXPECT_EQ(Column("readyListView", NameColumn), renamed);
    // The folder list is listed again after the run; its order may differ from the queue's, so
    // both sides are sorted.
    QStringList listed = Column("folderListView", NameColumn);
    listed.sort();
    QStringList sorted = renamed;
    sorted.sort();
    EXPECT_EQ(listed, sorted);
    auto* progress = Find<QProgressBar>("ProgressBar1");
    // The bar's maximum is the queue size and its value reaches it when all three are done.
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->value(), 3);
    EXPECT_TRUE(Enabled("renameButton"));
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), Home() + QLatin1Char('/'));
    EXPECT_TRUE(LogLines().isEmpty());
    EXPECT_TRUE(Messages.isEmpty());

    // A second run maps each file to its own name, so each is logged by file name alone as a
    // same-name failure.
    Click("renameButton");
    QStringList sameName;
    for (const QString& name : renamed)
        sameName.append(QStringLiteral("Rename failed:same input output file name! ") + name);
    EXPECT_EQ(LogLines(), sameName);
    // Any new log line starts the timer that blinks the log page's caption.
    EXPECT_TRUE(Find<QTimer>("logTimer")->isActive());
}

TEST_F(RunThrough, CopiesIntoTheOutputFolderAndKeepsTheRenameList)
{
    QueueAll();
    const QStringList before = Column("readyListView", NameColumn);
    const QString output = Home() + QStringLiteral("/olstrade");
    Click("RadioButton3");
    // Without CheckBox2 no dash is added: prefix "c" and "a.jpg" become "c1.jpg" in the output
    // folder.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("c"));
    Click("renameButton");

    for (int k = 0; k < 3; ++k) {
        const QString target = output + QStringLiteral("/c%1.").arg(k + 1) + before[k].section(QLatin1Char('.'), -1);
        // Copies keep the source's bytes, and the sources stay where they were.
        EXPECT_EQ(ReadFile(target), ReadFile(In(before[k]))) << target.toStdString();
    }
    // A copy run keeps the queued names, since the sources were not renamed.
    EXPECT_EQ(Column("readyListView", NameColumn), before);
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:3"));
    EXPECT_TRUE(LogLines().isEmpty());

    // With the output folder shown in the tree, the copies are listed and refused next time.
    SelectFolder(output);
    // Running again into the listed output folder refuses each of the three copies; the log order
    // is not asserted, so each line is looked up.
    Click("renameButton");
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:3"));
    const QStringList refused = LogLines();
    EXPECT_EQ(refused.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(refused.contains(QStringLiteral("Rename refused:") + In(before[k]) + QStringLiteral(" To ") +
                                     output + QStringLiteral("/c%1.").arg(k + 1) + before[k].section('.', -1)))
            << k;
}

TEST_F(RunThrough, AMissingOutputFolderStopsTheRunWithAMessage)
{
    QueueAll();
    Find<QCheckBox>("CheckBox3")->setChecked(true);
    // Re-queueing the three already queued files logs three duplicate lines, which the failed run
    // below must leave in place.
    Click("ToolButton3");  // three duplicate lines in the log
    Find<QLineEdit>("Edit3")->setText(QStringLiteral(" /no/such/folder "));
    Click("renameButton");
    // The folder is checked before anything runs: one message, no preview lines, a.jpg untouched
    // and Rename still enabled.
    EXPECT_EQ(Messages, QStringList{QStringLiteral("The output directory /no/such/folder/ does not exist!")});
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), QStringLiteral("/no/such/folder/"));
    EXPECT_EQ(LogLines().size(), 3);
    EXPECT_TRUE(OutputLines().isEmpty());
    EXPECT_TRUE(QFile::exists(In(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(Enabled("renameButton"));

    // Passing the folder test clears the log first.
    Find<QLineEdit>("Edit3")->setText(Home());
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("n"));
    // Once the output folder exists, the run clears the log before starting.
    Click("renameButton");
    EXPECT_TRUE(LogLines().isEmpty());
}

// The bar is drawn at most sixty times a second during a run, but always
// shows where the run ended, also when an entry's folder stopped it.
TEST_F(RunThrough, TheProgressBarShowsWhereAStoppedRunEnded)
{
    QueueAll();
    const QString other = Home() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("/d.jpg"), "d");
    SelectFolder(other);
    // d.jpg is queued last, after the three files of Folder.
    Click("ToolButton3");
    // Removing d.jpg's folder after it was queued makes the fourth entry fail during the run.
    ASSERT_TRUE(QDir(other).removeRecursively());
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    Click("renameButton");
    ASSERT_EQ(Errors.size(), 1);
    auto* progress = Find<QProgressBar>("ProgressBar1");
    EXPECT_EQ(progress->maximum(), 4);
    // The bar stops at 3 of 4: the three files done before d.jpg's entry raised the one error.
    EXPECT_EQ(progress->value(), 3);
    EXPECT_TRUE(Enabled("renameButton"));
}

TEST_F(RunThrough, AnUncaughtErrorIsShownAndTheWindowGoesOn)
{
    QueueAll();
    const QString first = Column("readyListView", NameColumn).first();
    ASSERT_TRUE(QFile::remove(In(first)));
    // With CheckBox1 checked, previewing a queue whose first file was deleted raises one error.
    Click("CheckBox1");
    Click("previewButton");
    ASSERT_EQ(Errors.size(), 1);
    // The error text is the product title, '|', and a message ending in a full stop.
    EXPECT_TRUE(Errors.first().startsWith(ProductTitle + QLatin1Char('|')));
    EXPECT_TRUE(Errors.first().endsWith(QLatin1Char('.')));
    // The failed preview does not switch to the Preview Output page.
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);

    Click("CheckBox1");
    Click("previewButton");
    // Unchecked, the same queue previews all three lines, so the failure comes only with CheckBox1
    // checked.
    EXPECT_EQ(OutputLines().size(), 3);
}

TEST_F(RunThrough, TheLogCaptionBlinksSixTicksAndALineRestartsTheCount)
{
    SelectFolder(Folder);
    SelectRows("folderListView", {0});
    Click("ToolButton1");
    // The second click queues a duplicate, which logs one line and starts the timer.
    Click("ToolButton1");
    auto* timer = Find<QTimer>("logTimer");
    ASSERT_TRUE(timer->isActive());
    const QString dark = QStringLiteral("   ");
    const QString rest = QStringLiteral("Error Log");
    auto tick = [&] {
        // The timer slot is invoked directly, one tick per call, so the test need not wait 300 ms
        // per tick.
        QMetaObject::invokeMethod(&Form(), "logTimerTimer");
        return TabCaption("PageControl1", "TabSheet3");
    };
    EXPECT_EQ(tick(), dark);
    EXPECT_EQ(tick(), rest);
    EXPECT_EQ(tick(), dark);
    // A new log line restarts the count, so six more ticks follow from here, not three.
    Click("ToolButton1");  // a second line: six more ticks from here
    EXPECT_EQ(LogLines().size(), 2);
    const QStringList captions = {dark, rest, dark, rest, dark, rest};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(timer->isActive()) << i;
        EXPECT_EQ(tick(), captions[i]) << i;
    }
    // After six ticks from the last line the caption is back to "Error Log" and the timer stops.
    EXPECT_FALSE(timer->isActive());

    Click("ToolButton12");
    EXPECT_TRUE(LogLines().isEmpty());
}
