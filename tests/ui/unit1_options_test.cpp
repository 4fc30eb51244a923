/*
 * Exercises the naming and output controls of the main form. Each test first calls Form() to build
 * the window, then drives widgets by object name and reads back the example labels Label5 to
 * Label7, checkbox states, the mode and the spin values. The fixture's ExampleExt and ChosenFolder
 * fields feed the form. ChooserTitles, ChooserStarts and Opened record what the folder chooser and
 * the open-folder button were asked to do, so the tests check those calls without a real dialog.
 */
#include "form1fixture.h"

#include "ui/globals.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using Options = Form1Test;

namespace {
// One step of the example walk: a label for the failure message, the change made to the form, and
// the three example texts expected afterwards.
struct ExampleStep {
    const char* What;
    std::function<void(Form1Test&)> Change;
    QStringList Labels;
};
} // namespace

// The steps build on each other, so their order matters. The increment step keeps the start of 10
// and gives 10, 15, 20. The digits step pads those same numbers to four places, giving 0010, 0015,
// 0020.
TEST_F(Options, EveryNamingControlRefreshesTheExamples)
{
    Form();
    // Both helpers return a change bound to an object name, so a step can be written inline in the
    // table.
    auto set = [](const char* name, int value) {
        return [name, value](Form1Test& test) { test.template Find<TSpinEdit>(name)->SetValue(value); };
    };
    auto click = [](const char* name) { return [name](Form1Test& test) { test.Click(name); }; };
    const std::vector<ExampleStep> steps = {
        {"prefix", [](Form1Test& test) { test.Find<QLineEdit>("Edit2")->setText(QStringLiteral("IMG")); },
         {"IMG1.dat", "IMG2.dat", "IMG3.dat"}},
        {"dash", click("CheckBox2"), {"IMG-1.dat", "IMG-2.dat", "IMG-3.dat"}},
        {"underscore", click("CheckBox4"), {"IMG_1.dat", "IMG_2.dat", "IMG_3.dat"}},
        {"date", click("CheckBox1"), {"IMG_20090628_1.dat", "IMG_20090628_2.dat", "IMG_20090628_3.dat"}},
        {"start", set("SpinEdit1", 10), {"IMG_20090628_10.dat", "IMG_20090628_11.dat", "IMG_20090628_12.dat"}},
        {"increment", set("SpinEdit2", 5), {"IMG_20090628_10.dat", "IMG_20090628_15.dat", "IMG_20090628_20.dat"}},
        {"digits", set("SpinEdit3", 4), {"IMG_20090628_0010.dat", "IMG_20090628_0015.dat", "IMG_20090628_0020.dat"}},
        {"underscore off", click("CheckBox4"), {"IMG200906280010.dat", "IMG200906280015.dat", "IMG200906280020.dat"}},
    };
    // Each change is made before the three labels are read together, so a step that refreshes only
    // some of them fails.
    for (const ExampleStep& step : steps) {
        step.Change(*this);
        const QStringList shown = {Find<QLabel>("Label5")->text(), Find<QLabel>("Label6")->text(),
                                   Find<QLabel>("Label7")->text()};
        EXPECT_EQ(shown, step.Labels) << step.What;
    }
}

// ExampleExt is changed first, so a refresh shows up as ".x". Mode, output folder and CheckBox3
// leave "1.dat" in place; the next click on CheckBox1 then brings in both the date part and the
// new extension.
TEST_F(Options, AModeChangeLeavesTheExamplesAlone)
{
    Form();
    // A changed extension shows only once something refreshes the examples.
    ExampleExt = QStringLiteral(".x");
    Click("RadioButton3");
    Click("RadioButton2");
    Find<QCheckBox>("CheckBox3")->setChecked(true);
    Find<QLineEdit>("Edit3")->setText(QStringLiteral("/elsewhere"));
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("1.dat"));
    Click("CheckBox1");
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("200906281.x"));
}

TEST_F(Options, TheSeparatorBoxesExcludeEachOther)
{
    Form();
    auto* dash = Find<QCheckBox>("CheckBox2");
    auto* underscore = Find<QCheckBox>("CheckBox4");
    struct Case {
        bool Dash, Underscore;
        const char* Clicked;
        bool DashAfter, UnderscoreAfter;
    };
    // Each case sets both boxes, clicks one and expects both states. Clicking an unchecked box
    // checks it and clears the other. Clicking a checked box clears it and leaves both off.
    const Case cases[] = {
        {false, false, "CheckBox2", true, false}, {true, false, "CheckBox4", false, true},
        {false, true, "CheckBox2", true, false},  {true, false, "CheckBox2", false, false},
        {false, true, "CheckBox4", false, false},
    };
    for (const Case& c : cases) {
        dash->setChecked(c.Dash);
        underscore->setChecked(c.Underscore);
        Click(c.Clicked);
        EXPECT_EQ(dash->isChecked(), c.DashAfter) << c.Clicked;
        EXPECT_EQ(underscore->isChecked(), c.UnderscoreAfter) << c.Clicked;
    }
    // With dash checked, clicking underscore clears the dash, so the example gets "A_1.dat" and no
    // dash.
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("A"));
    dash->setChecked(true);
    Click("CheckBox4");
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("A_1.dat"));
}

TEST_F(Options, TheModeButtonsShowTheOutputFolderAndNameTheRun)
{
    Form();
    auto* group = Find<QGroupBox>("GroupBox2");
    auto* rename = Find<QPushButton>("renameButton");
    // RadioButton3 is the copy mode: it shows GroupBox2 and unchecks RadioButton2. In
    // "&Rename&&Copy" the doubled ampersand is Qt's literal "&" in mnemonic text.
    Click("RadioButton3");
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(rename->text(), QStringLiteral("&Rename&&Copy"));
    EXPECT_FALSE(Find<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_EQ(Form().ReadOptions().Mode, RenameMode::CopyToOutput);
    Click("RadioButton2");
    EXPECT_TRUE(group->isHidden());
    EXPECT_EQ(rename->text(), QStringLiteral("&Rename"));
    EXPECT_EQ(Form().ReadOptions().Mode, RenameMode::RenameInPlace);
}

TEST_F(Options, TheFolderChooserPutsTheChosenFolderWithOneSeparator)
{
    Form();
    auto* edit = Find<QLineEdit>("Edit3");
    const struct {
        QString Chosen, Shown;
    } cases[] = {
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("/media/photos"), QStringLiteral("/media/photos/")},
        {QString(), QStringLiteral("/media/photos/")},  // cancelled: unchanged
    };
    // The cases share one edit, so the cancelled third case expects the text left by the second.
    // "/" already ends in a separator and gets no second one.
    for (const auto& c : cases) {
        ChosenFolder = c.Chosen;
        Click("Button2");
        EXPECT_EQ(edit->text(), c.Shown) << c.Chosen.toStdString();
    }
    // Every click opens the chooser with the same title, one per case.
    EXPECT_EQ(ChooserTitles, QStringList(3, QStringLiteral("Select Directory")));
}

TEST_F(Options, TheFolderChooserOpensAtTheOutputFolderWhileItExists)
{
    Form();
    auto* edit = Find<QLineEdit>("Edit3");
    const QString existing = Home() + QStringLiteral("/olstrade/");
    // The chooser opens at the edit text with surrounding spaces trimmed while that folder exists.
    // A missing folder and empty text both open at the root path.
    const struct {
        QString Output, Start;
    } cases[] = {
        {existing, existing},
        {QStringLiteral("  ") + existing + QStringLiteral(" "), existing},
        {Home() + QStringLiteral("/missing/"), QDir::rootPath()},
        {QString(), QDir::rootPath()},
    };
    // Cleared so every chooser returns nothing; only where it opened matters here.
    ChosenFolder.clear();
    for (const auto& c : cases) {
        edit->setText(c.Output);
        Click("Button2");
        EXPECT_EQ(ChooserStarts.last(), c.Start) << c.Output.toStdString();
    }
}

TEST_F(Options, TheOutputFolderIsOpenedOnlyWhenItExists)
{
    Form();
    auto* edit = Find<QLineEdit>("Edit3");
    // A missing folder, empty text and a path below an existing folder that does not exist itself
    // all open nothing.
    for (const QString& text : {QStringLiteral("/no/such/folder"), QString(), Home() + QStringLiteral("/olstrade/x")})
    {
        edit->setText(text);
        Click("Button1");
    }
    EXPECT_TRUE(Opened.isEmpty());
    edit->setText(Home() + QStringLiteral("/olstrade"));
    Click("Button1");
    // Only the existing folder is opened, passed on once as a local-file URL.
    EXPECT_EQ(Opened, QList<QUrl>{QUrl::fromLocalFile(Home() + QStringLiteral("/olstrade"))});
}

TEST_F(Options, ATypedSpinValueIsReadAsTypedAndPulledIntoRangeOnLeaving)
{
    Form();
    auto* start = Find<TSpinEdit>("SpinEdit1");
    // Three digits make the padding visible: 42 shows as "042.dat", and -5 as "0-5.dat" because
    // the minus counts as one of the three places.
    Find<TSpinEdit>("SpinEdit3")->SetValue(3);
    QLineEdit* text = start->findChild<QLineEdit*>();
    const struct {
        QString Typed;
        int Read;
        const char* Example;
        int AfterLeaving;
    } cases[] = {
        {"-5", -5, "0-5.dat", 1},    {"2000", 2000, "2000.dat", 1000}, {"-", 1, "001.dat", 1},
        {"", 1, "001.dat", 1},       {"42", 42, "042.dat", 42},        {"99999999999", 1, "001.dat", 1},
    };
    for (const auto& c : cases) {
        // Selecting all and pressing backspace empties the editor, so each case types into an
        // empty field.
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Backspace);
        QTest::keyClicks(text, c.Typed);
        EXPECT_EQ(text->text(), c.Typed);
        EXPECT_EQ(start->Value(), c.Read) << c.Typed.toStdString();
        EXPECT_EQ(Find<QLabel>("Label5")->text(), QString::fromLatin1(c.Example)) << c.Typed.toStdString();
        // A FocusOut event sent straight to the spin edit stands for leaving it. The text and the
        // example then follow the value that was pulled into range.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(start, &leave);
        EXPECT_EQ(start->Value(), c.AfterLeaving) << c.Typed.toStdString();
        EXPECT_EQ(text->text(), QString::number(c.AfterLeaving));
        EXPECT_EQ(Find<QLabel>("Label5")->text(), QString::number(c.AfterLeaving).rightJustified(3, '0') + ".dat");
    }
}

TEST_F(Options, TheSpinArrowsNeverLeaveTheRange)
{
    Form();
    auto* digits = Find<TSpinEdit>("SpinEdit3");
    // Steps past 5 going up and past 1 going down leave the value unchanged.
    digits->SetValue(5);
    digits->stepBy(1);
    EXPECT_EQ(digits->Value(), 5);
    digits->SetValue(1);
    digits->stepBy(-1);
    EXPECT_EQ(digits->Value(), 1);
    QLineEdit* text = digits->findChild<QLineEdit*>();
    text->selectAll();
    // The typed "-7" replaces the selection; one step up from it gives 2, as a step from 1 would,
    // and the example pads to two digits.
    QTest::keyClicks(text, QStringLiteral("-7"));
    digits->stepBy(1);
    EXPECT_EQ(digits->Value(), 2);
    EXPECT_EQ(Find<QLabel>("Label5")->text(), QStringLiteral("01.dat"));
}

TEST_F(Options, LettersCannotBeTypedIntoASpinEdit)
{
    Form();
    QLineEdit* text = Find<TSpinEdit>("SpinEdit2")->findChild<QLineEdit*>();
    text->selectAll();
    // Letters are dropped, and so is a minus after digits; a leading minus is accepted, as the -5
    // case above shows.
    QTest::keyClicks(text, QStringLiteral("1a2-"));
    EXPECT_EQ(text->text(), QStringLiteral("12"));
}
