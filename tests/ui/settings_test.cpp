/*
 * Tests that every remembered setting of the form comes back after a restart, and that a missing,
 * malformed, unreadable or corrupt settings file falls back to the start state with one log line.
 * RememberedCases pairs, for each setting, a change made through the widgets with a read-back as
 * text, so one test can record the start state, apply every change, restart and compare. The
 * Remembered fixture restarts by answering yes to the close question and then building a fresh
 * form. Other tests write the settings file before the first Form() call, so that the form starts
 * from it.
 */
#include "form1fixture.h"

#include "support/fixtures.h"
#include "ui/globals.h"
#include "ui/shelltreeview.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>

#include <functional>

namespace {
// One remembered value: how a user changes it away from the start state, and
// how it reads back, as text.
struct RememberedCase {
    const char* Name;
    // Change must move the value away from the start state, because the first test rejects a
    // change that leaves Shown's text as it was.
    std::function<void(Form1Test&)> Change;
    std::function<QString(Form1Test&)> Shown;
};

// Bools also pass through here, so true reads as "1" and false as "0".
QString Number(int value)
{
    return QString::number(value);
}

QString SizesOf(QSplitter* splitter)
{
    // Each splitter reads as its sizes joined by commas, such as "120,300".
    QStringList sizes;
    for (int size : splitter->sizes())
        sizes.append(Number(size));
    return sizes.join(QLatin1Char(','));
}

QString HeaderOf(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    // Reads as width/sorted section/order. Qt's ascending order is 0 and descending is 1, so a
    // descending sort ends in "/1".
    return Number(header->sectionSize(DirectoryColumn)) + QLatin1Char('/') + Number(header->sortIndicatorSection())
           + QLatin1Char('/') + Number(header->sortIndicatorOrder());
}

const std::vector<RememberedCase>& RememberedCases()
{
    // The vector is static, so every loop walks the same cases in the same order and the index i
    // lines up across the recorded lists.
    static const std::vector<RememberedCase> cases = {
        {"Prefix", [](Form1Test& t) { t.Find<QLineEdit>("Edit2")->setText(QStringLiteral("Trip, day=1")); },
         [](Form1Test& t) { return t.Find<QLineEdit>("Edit2")->text(); }},
        {"Separator", [](Form1Test& t) { t.Find<QCheckBox>("CheckBox4")->setChecked(true); },
         [](Form1Test& t) {
             // Both boxes are read as two digits, so a restart must restore each of them.
             return Number(t.Find<QCheckBox>("CheckBox2")->isChecked()) + Number(t.Find<QCheckBox>("CheckBox4")->isChecked());
         }},
        {"AddDate", [](Form1Test& t) { t.Find<QCheckBox>("CheckBox1")->setChecked(true); },
         [](Form1Test& t) { return Number(t.Find<QCheckBox>("CheckBox1")->isChecked()); }},
        {"Start", [](Form1Test& t) { t.Find<TSpinEdit>("SpinEdit1")->SetValue(1000); },
         [](Form1Test& t) { return Number(t.Find<TSpinEdit>("SpinEdit1")->Value()); }},
        {"Increment", [](Form1Test& t) { t.Find<TSpinEdit>("SpinEdit2")->SetValue(5); },
         [](Form1Test& t) { return Number(t.Find<TSpinEdit>("SpinEdit2")->Value()); }},
        {"MinDigits", [](Form1Test& t) { t.Find<TSpinEdit>("SpinEdit3")->SetValue(4); },
         [](Form1Test& t) { return Number(t.Find<TSpinEdit>("SpinEdit3")->Value()); }},
        {"ClearLogFirst", [](Form1Test& t) { t.Find<QCheckBox>("CheckBox3")->setChecked(true); },
         [](Form1Test& t) { return Number(t.Find<QCheckBox>("CheckBox3")->isChecked()); }},
        {"KeepCompanions", [](Form1Test& t) { t.Find<QCheckBox>("CheckBox5")->setChecked(true); },
         [](Form1Test& t) { return Number(t.Find<QCheckBox>("CheckBox5")->isChecked()); }},
        {"Mode", [](Form1Test& t) { t.Find<QRadioButton>("RadioButton3")->click(); },
         [](Form1Test& t) {
             // The mode reads as the radio state, the visibility of GroupBox2 and the rename
             // button's text, so a restart must bring back what the mode changes as well as the
             // mode itself.
             return Number(t.Find<QRadioButton>("RadioButton3")->isChecked())
                    + Number(t.Find<QGroupBox>("GroupBox2")->isVisibleTo(&t.Form()))
                    + t.Find<QPushButton>("renameButton")->text();
         }},
        {"OutputFolder", [](Form1Test& t) { t.Find<QLineEdit>("Edit3")->setText(t.Home() + QStringLiteral("/out/")); },
         [](Form1Test& t) { return t.Find<QLineEdit>("Edit3")->text(); }},
        {"Filter", [](Form1Test& t) { t.Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.jpg")); },
         [](Form1Test& t) { return t.Find<QLineEdit>("filterEdit")->text(); }},
        {"IncludeSubfolders", [](Form1Test& t) { t.Find<QCheckBox>("CheckBox6")->setChecked(true); },
         [](Form1Test& t) { return Number(t.Find<QCheckBox>("CheckBox6")->isChecked()); }},
        {"TreeFolder", [](Form1Test& t) { t.SelectFolder(t.Home() + QStringLiteral("/photos")); },
         [](Form1Test& t) {
             // The tree's selection and the folder list's names together show that a restart both
             // selects and lists the folder.
             return t.Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath() + QLatin1Char('|')
                    + t.Column("folderListView", NameColumn).join(QLatin1Char(','));
         }},
        {"WindowGeometry",
         [](Form1Test& t) {
             t.Form().resize(700, 500);
             t.Form().move(30, 40);
         },
         [](Form1Test& t) {
             // Only the width and height are read back. The move is made, but its position is not
             // compared.
             const QRect shape = t.Form().geometry();
             return Number(shape.width()) + QLatin1Char('x') + Number(shape.height());
         }},
        {"Splitters",
         [](Form1Test& t) {
             t.Find<QSplitter>("Splitter1")->setSizes({120, 300});
             t.Find<QSplitter>("Splitter2")->setSizes({260, 400});
             t.Find<QSplitter>("Splitter3")->setSizes({240, 160});
         },
         [](Form1Test& t) {
             return SizesOf(t.Find<QSplitter>("Splitter1")) + QLatin1Char(';') + SizesOf(t.Find<QSplitter>("Splitter2"))
                    + QLatin1Char(';') + SizesOf(t.Find<QSplitter>("Splitter3"));
         }},
        {"FolderListColumns",
         [](Form1Test& t) {
             QHeaderView* header = t.Find<QTableView>("folderListView")->horizontalHeader();
             header->resizeSection(DirectoryColumn, 222);
             // The column width and the sort indicator are remembered together for each list.
             header->setSortIndicator(SizeColumn, Qt::DescendingOrder);
         },
         [](Form1Test& t) { return HeaderOf(t.Find<QTableView>("folderListView")); }},
        {"RenameListColumns",
         [](Form1Test& t) {
             QHeaderView* header = t.Find<QTableView>("readyListView")->horizontalHeader();
             header->resizeSection(DirectoryColumn, 55);
             header->setSortIndicator(NameColumn, Qt::AscendingOrder);
         },
         [](Form1Test& t) { return HeaderOf(t.Find<QTableView>("readyListView")); }},
    };
    return cases;
}
} // namespace

class Remembered : public Form1Test {
protected:
    void CloseWithYes()
    {
        // The close question is answered with Answer, and Yes lets close() succeed and the
        // settings be written.
        Answer = QMessageBox::Yes;
        ASSERT_TRUE(Form().close());
    }
    void Restart()
    {
        CloseWithYes();
        // After the reset, Form().show() brings up a new form that starts from the settings just
        // written.
        ResetForm();
        Form().show();
    }
    QString SettingsFile() const { return ConfigFolder() + QStringLiteral("/zanvero/zanvero.ini"); }
    void WriteSettingsFile(const QByteArray& text)
    {
        // The parent folder is made first, because the settings file sits in its own folder under
        // ConfigFolder().
        QDir().mkpath(QFileInfo(SettingsFile()).path());
        WriteFile(SettingsFile(), text);
    }
    // A section that is never closed, then bytes of no text at all.
    static QByteArray CorruptIni() { return QByteArray("[Folders\nFilter=*.raw\n\xff\xfe\0\x01", 26); }
};

TEST_F(Remembered, EveryValueComesBackAtTheNextStart)
{
    // With the remembered *.jpg filter and subfolders included, this tree lists a.jpg and day
    // 2/c.jpg but not b.png.
    QDir(Home()).mkpath(QStringLiteral("photos"));
    WriteFile(Home() + QStringLiteral("/photos/a.jpg"), "x");
    WriteFile(Home() + QStringLiteral("/photos/b.png"), "x");
    QDir(Home()).mkpath(QStringLiteral("photos/day 2"));
    WriteFile(Home() + QStringLiteral("/photos/day 2/c.jpg"), "x");
    Form().show();
    // The start state is recorded for every case before any change, then the changed state after
    // all of them, so the changes are judged together.
    QStringList startState;
    for (const RememberedCase& c : RememberedCases())
        startState.append(c.Shown(*this));
    for (const RememberedCase& c : RememberedCases())
        c.Change(*this);
    QStringList changed;
    for (const RememberedCase& c : RememberedCases())
        changed.append(c.Shown(*this));

    Restart();
    for (size_t i = 0; i < RememberedCases().size(); ++i) {
        const RememberedCase& c = RememberedCases()[i];
        // The first check catches a change that changes nothing, and the second checks that the
        // restart brought the change back.
        EXPECT_NE(changed[int(i)], startState[int(i)]) << c.Name << ": the change changes nothing";
        EXPECT_EQ(c.Shown(*this), changed[int(i)]) << c.Name;
    }
    // With the remembered filter, and the subfolders as remembered.
    EXPECT_EQ(Column("folderListView", NameColumn), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Remembered, AFirstStartIsTheStartStateAndAStartWithoutChangesKeepsIt)
{
    WriteFile(Home() + QStringLiteral("/photo.jpg"), "x");
    Form().show();
    QStringList first;
    for (const RememberedCase& c : RememberedCases())
        first.append(c.Shown(*this));
    Restart();
    // Closing writes the file even when nothing was changed.
    EXPECT_TRUE(QFileInfo(SettingsFile()).isFile());
    for (size_t i = 0; i < RememberedCases().size(); ++i)
        EXPECT_EQ(RememberedCases()[i].Shown(*this), first[int(i)]) << RememberedCases()[i].Name;
    // The home folder was never listed, so it is not listed now.
    EXPECT_EQ(Find<QTableView>("folderListView")->model()->rowCount(), 0);
    // Home was never listed in the first run, so CurrentFolder stays empty after the restart.
    EXPECT_EQ(CurrentFolder, QString());
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(Remembered, ACancelledCloseWritesNothing)
{
    Form().show();
    // Answering No keeps the form open, so no settings file is written.
    Answer = QMessageBox::No;
    Form().close();
    EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

TEST_F(Remembered, MakesTheRememberedOutputFolderAsTheDefaultOne)
{
    // The file is written before Form() builds the form. QFile::encodeName gives the home path as
    // local 8-bit bytes for the raw file.
    WriteSettingsFile("[Run]\nOutputFolder=" + QFile::encodeName(Home()) + "/elsewhere/\n");
    Form();
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), Home() + QStringLiteral("/elsewhere/"));
    // The remembered output folder is created when the form starts.
    EXPECT_TRUE(QFileInfo(Home() + QStringLiteral("/elsewhere")).isDir());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Remembered, ReportsARememberedOutputFolderThatCannotBeMade)
{
    // The missing parent is not made, so creating out fails.
    const QString output = Home() + QStringLiteral("/missing/out");  // one level only, as the default
    WriteSettingsFile("[Run]\nOutputFolder=" + QFile::encodeName(output) + "\n");
    Form();
    // The error is reported once, as title|text, yet the path stays in Edit3 and listing stays
    // enabled.
    EXPECT_EQ(Errors, QStringList{ProductTitle + QStringLiteral("|Cannot create ") + output + QLatin1Char('.')});
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), output);
    EXPECT_TRUE(ListingEnabled);
}

TEST_F(Remembered, OutOfRangeAndMalformedValuesGiveTheStartStateAndOneLogLine)
{
    // Every key here is bad except Prefix and ClearLogFirst: values that are not numbers or bools,
    // out-of-range numbers, an empty output folder, a missing tree folder, and bytes that are not
    // a geometry, splitter state or header state.
    WriteSettingsFile("[Naming]\n"
                      "Prefix=kept\n"
                      "Separator=*\n"
                      "AddDate=maybe\n"
                      "Start=0\n"
                      "Increment=12x\n"
                      "MinDigits=6\n"
                      "ClearLogFirst=true\n"
                      "[Run]\n"
                      "Mode=both\n"
                      "OutputFolder=\n"
                      "[Folders]\n"
                      "Filter=a, b\n"
                      "Tree=/no/such/folder\n"
                      "[Window]\n"
                      "Geometry=@ByteArray(not a geometry)\n"
                      "Splitter1=12\n"
                      "[Lists]\n"
                      "folderListView=@ByteArray(\\0\\0\\0\\xff)\n");
    Form();
    // The valid keys keep their values even though the keys around them were rejected.
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), QStringLiteral("kept"));
    EXPECT_TRUE(Find<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox4")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("CheckBox1")->isChecked());
    for (const char* spin : {"SpinEdit1", "SpinEdit2", "SpinEdit3"})
        EXPECT_EQ(Find<TSpinEdit>(spin)->Value(), 1) << spin;
    EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("Edit3")->text(), Home() + QStringLiteral("/olstrade"));
    EXPECT_EQ(Find<QLineEdit>("filterEdit")->text(), QStringLiteral("*.*"));
    EXPECT_EQ(Find<TOrtusShellTreeView>("OrtusShellTreeView1")->SelectedPath(), QDir::cleanPath(Home()));
    // The window and the directory column keep the start-state sizes the test expects, since the
    // stored geometry and header were rejected.
    EXPECT_EQ(Form().size(), QSize(847, 656));
    EXPECT_EQ(Find<QTableView>("folderListView")->horizontalHeader()->sectionSize(DirectoryColumn), 140);
    const QStringList lines = LogLines();
    // All rejected keys are named in one log line, and Prefix, which was read, is not named.
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    for (const char* key : {"Naming/Separator", "Naming/AddDate", "Naming/Start", "Naming/Increment",
                            "Naming/MinDigits", "Run/Mode", "Run/OutputFolder", "Folders/Filter", "Folders/Tree",
                            "Window/Geometry", "Window/Splitter1", "Lists/folderListView"})
        EXPECT_TRUE(lines[0].contains(QLatin1String(key))) << key;
    EXPECT_FALSE(lines[0].contains(QLatin1String("Naming/Prefix")));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Remembered, AnUnreadableFileGivesTheStartStateAndOneLogLine)
{
    // A folder where the file should be cannot be read as one.
    QDir().mkpath(SettingsFile());
    Form().show();
    EXPECT_EQ(Find<QLineEdit>("filterEdit")->text(), QStringLiteral("*.*"));
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Cannot read the settings file "))) << lines[0].toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(Remembered, ACorruptFileGivesTheStartStateOneLogLineAndIsReplacedAtClose)
{
    WriteSettingsFile(CorruptIni());
    Form().show();
    // Nothing from the corrupt file is used, so the filter shows *.*, not *.raw.
    EXPECT_EQ(Find<QLineEdit>("filterEdit")->text(), QStringLiteral("*.*"));
    EXPECT_EQ(LogLines().size(), 1);
    Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.png"));
    Restart();
    // At close the corrupt file was replaced with a readable one, so the restart reads *.png and
    // logs nothing.
    EXPECT_EQ(Find<QLineEdit>("filterEdit")->text(), QStringLiteral("*.png"));
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(Remembered, ARememberedSortOrdersTheListingOfTheNextStart)
{
    QDir(Home()).mkpath(QStringLiteral("photos"));
    WriteFile(Home() + QStringLiteral("/photos/a.jpg"), "1");
    WriteFile(Home() + QStringLiteral("/photos/b.jpg"), "333");
    WriteFile(Home() + QStringLiteral("/photos/c.jpg"), "22");
    Form().show();
    SelectFolder(Home() + QStringLiteral("/photos"));
    // The files hold 1, 3 and 2 bytes, so a descending size sort gives b, c, a.
    Find<QTableView>("folderListView")->horizontalHeader()->setSortIndicator(SizeColumn, Qt::DescendingOrder);
    const QStringList sorted = {QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("a.jpg")};
    EXPECT_EQ(Column("folderListView", NameColumn), sorted);
    Restart();
    EXPECT_EQ(Column("folderListView", NameColumn), sorted);
}
