// The right column of the main window: the four option, preview, view and
// log pages, the progress bar and the two push buttons.
#include "ui/unit1ui.h"

#include "ui/elidedlabel.h"
#include "ui/imageenview.h"
#include "ui/outputlistbox.h"
#include "ui/picturecaption.h"
#include "ui/spinedit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {
// Builds a page whose vertical layout, handed back through `layout`, has no margins or spacing, so
// a tool bar and the list or pane under it meet edge to edge; callers add the page's children to
// that layout after this returns.
QWidget* Sheet(const char* name, QBoxLayout*& layout)
{
    auto* sheet = Named(new QWidget, name);
    layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return sheet;
}

// Spin edits start at 1 and accept only 1 to `maximum`, so zero or a negative value can never be
// entered; the 73-pixel minimum width keeps the edit from shrinking with its grid column.
TSpinEdit* SpinEdit(const char* name, int maximum)
{
    auto* edit = Named(new TSpinEdit, name);
    edit->setRange(1, maximum);
    edit->SetValue(1);
    edit->setMinimumWidth(73);
    return edit;
}

// With a buddy, the label's mnemonic moves focus to that control; without one, the default, it is
// a plain caption.
QLabel* Label(const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* label = Named(new QLabel(text), name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// Builds the three example lines and stores them in `ui`, where the window's handlers reach them
// to set their text.
QGroupBox* ExampleGroup(Form1Ui& ui)
{
    auto* group = Named(new QGroupBox(QStringLiteral("Renamed Example")), "GroupBox1");
    auto* layout = new QVBoxLayout(group);
    // A long prefix makes long examples: they are cut, never widening the window.
    ui.Label5 = Named(new TElidedLabel, "Label5");
    ui.Label6 = Named(new TElidedLabel, "Label6");
    ui.Label7 = Named(new TElidedLabel, "Label7");
    for (QLabel* label : {ui.Label5, ui.Label6, ui.Label7}) {
        // Mouse selection lets a user copy an example name out of a label.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    return group;
}

QGroupBox* OutputFolderGroup(Form1Ui& ui)
{
    // The group has no title; Edit3 starts with a fixed default folder, and Button2 is pinned at
    // 33 pixels so only the edit widens with the column.
    auto* group = Named(new QGroupBox, "GroupBox2");
    ui.Edit3 = Named(new QLineEdit(QStringLiteral("c:\\zanvero\\")), "Edit3");
    ui.Button2 = Named(new QPushButton(QStringLiteral("..")), "Button2");
    ui.Button2->setFixedWidth(33);
    // "Lauch" is the caption users know it by: kept as it is, not a typo to fix.
    ui.Button1 = Named(new QPushButton(QStringLiteral("Lauch the output directory")), "Button1");
    auto* layout = new QGridLayout(group);
    layout->addWidget(ui.Edit3, 0, 0);
    layout->addWidget(ui.Button2, 0, 1);
    // Button1 takes only column 0 of row 1 and sits at its left edge under the folder edit, not
    // stretched across it.
    layout->addWidget(ui.Button1, 1, 0, Qt::AlignLeft);
    // Built hidden, so the output folder takes no room until other code calls setVisible(true) on
    // GroupBox2.
    group->setVisible(false);
    return group;
}

// Prefix, separators, date and the three spin edits, in rows 0 to 5.
void AddNamingControls(Form1Ui& ui, QGridLayout* grid)
{
    ui.Edit2 = Named(new QLineEdit, "Edit2");
    ui.CheckBox1 = Named(new QCheckBox(QStringLiteral("Add the file date")), "CheckBox1");
    ui.CheckBox2 = Named(new QCheckBox(QStringLiteral("Add char '-'")), "CheckBox2");
    ui.CheckBox4 = Named(new QCheckBox(QStringLiteral("Add char '_'")), "CheckBox4");
    ui.SpinEdit1 = SpinEdit("SpinEdit1", 1000);
    ui.SpinEdit2 = SpinEdit("SpinEdit2", 1000);
    ui.SpinEdit3 = SpinEdit("SpinEdit3", 5);
    grid->addWidget(Label("Label1", QStringLiteral("Prefix"), ui.Edit2), 0, 0);
    // The prefix edit spans columns 1 and 2, the width of the two check boxes under it.
    grid->addWidget(ui.Edit2, 0, 1, 1, 2);
    grid->addWidget(ui.CheckBox1, 1, 1);
    grid->addWidget(ui.CheckBox2, 1, 2);
    // CheckBox4 sits below CheckBox2 in column 2, leaving column 1 of row 2 empty; its place in
    // the tab order is set apart in SetOptionsTabOrder.
    grid->addWidget(ui.CheckBox4, 2, 2);
    grid->addWidget(Label("Label2", QStringLiteral("Start"), ui.SpinEdit1), 3, 0);
    grid->addWidget(ui.SpinEdit1, 3, 1, Qt::AlignLeft);
    // "Increament" and "Mni Digital" are the captions users know: kept as they are, not typos to fix.
    grid->addWidget(Label("Label3", QStringLiteral("Increament"), ui.SpinEdit2), 4, 0);
    grid->addWidget(ui.SpinEdit2, 4, 1, Qt::AlignLeft);
    grid->addWidget(Label("Label4", QStringLiteral("Mni Digital"), ui.SpinEdit3), 5, 0);
    grid->addWidget(ui.SpinEdit3, 5, 1, Qt::AlignLeft);
}

// Fills rows 6 to 10 below the naming rows; the whole sheet goes into LockedWhileWorking, so
// disabling this one container disables every option on the page while work runs.
QWidget* OptionsSheet(Form1Ui& ui)
{
    auto* sheet = Named(new QWidget, "TabSheet1");
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(8, 8, 8, 8);
    AddNamingControls(ui, grid);
    ui.CheckBox5 = Named(new QCheckBox(QStringLiteral("Keep RAW+JPEG pairs and sidecars together")), "CheckBox5");
    grid->addWidget(ui.CheckBox5, 6, 0, 1, 3);
    ui.RadioButton2 = Named(new QRadioButton(QStringLiteral("Rename original files")), "RadioButton2");
    // The doubled ampersand shows one literal '&' instead of making the next letter a mnemonic.
    ui.RadioButton3 = Named(new QRadioButton(QStringLiteral("Rename && copy files to new directory")), "RadioButton3");
    // Both radio buttons end up with this sheet as parent, so Qt keeps them exclusive; checking
    // RadioButton2 here makes renaming in place the starting mode.
    ui.RadioButton2->setChecked(true);
    grid->addWidget(ExampleGroup(ui), 7, 0, 1, 3);
    grid->addWidget(ui.RadioButton2, 8, 0, 1, 3);
    grid->addWidget(ui.RadioButton3, 9, 0, 1, 3);
    // The assignment stores GroupBox2 in `ui` as it is placed, since OutputFolderGroup fills only
    // the controls inside the group.
    grid->addWidget(ui.GroupBox2 = OutputFolderGroup(ui), 10, 0, 1, 3);
    // Stretch in row 11 and column 3 takes the spare room, keeping rows 0 to 10 packed at the top
    // and columns 0 to 2 at their natural widths.
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(3, 1);
    ui.LockedWhileWorking.append(sheet);
    return sheet;
}

// Chains each control to the next, so the 13 entries give 12 setTabOrder calls; every pointer must
// already be filled by OptionsSheet. CheckBox4 comes last though it sits in row 2, so Tab reaches
// it only after the radio buttons.
void SetOptionsTabOrder(Form1Ui& ui)
{
    const QList<QWidget*> order = {ui.Edit2,     ui.CheckBox1, ui.CheckBox2,    ui.SpinEdit1,
                                   ui.SpinEdit2, ui.SpinEdit3, ui.CheckBox5, ui.Edit3,        ui.Button2,
                                   ui.Button1,   ui.RadioButton2, ui.RadioButton3, ui.CheckBox4};
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* ViewSheet(Form1Ui& ui)
{
    QBoxLayout* layout = nullptr;
    QWidget* sheet = Sheet("TabSheet2", layout);
    auto* bar = Named(new QToolBar, "ToolBar3");
    ui.ToolButton9 = AddToolButton(bar, "ToolButton9", QStringLiteral("Reset"), QStringLiteral("reset to original size"));
    ui.ToolButton10 = AddToolButton(bar, "ToolButton10", QStringLiteral("Zoom In"), {});
    // Hides the bar's newest action, at this point the one for ToolButton10, so Zoom In takes no
    // room; this must stay right after that button is added, or another button would be hidden
    // instead.
    bar->actions().last()->setVisible(false);
    ui.ToolButton11 = AddToolButton(bar, "ToolButton11", QStringLiteral("Fit"), QStringLiteral("Auto fit to display window"));
    auto* panel9 = Named(new QFrame, "Panel9");
    panel9->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* paneLayout = new QVBoxLayout(panel9);
    paneLayout->setContentsMargins(1, 1, 1, 1);
    ui.ImageEnView1 = Named(new TImageEnView, "ImageEnView1");
    // The picture starts hidden; ShowListedFile shows it only once a listed file exists on disk.
    ui.ImageEnView1->setVisible(false);
    paneLayout->addWidget(ui.ImageEnView1);
    // The caption is given the view and sits below it in the same sunken frame.
    ui.pictureCaption = Named(new TPictureCaption(ui.ImageEnView1), "pictureCaption");
    paneLayout->addWidget(ui.pictureCaption);
    layout->addWidget(bar);
    // Stretch 1 gives the frame all the height left under the tool bar.
    layout->addWidget(panel9, 1);
    return sheet;
}

QWidget* LogSheet(Form1Ui& ui)
{
    QBoxLayout* layout = nullptr;
    QWidget* sheet = Sheet("TabSheet3", layout);
    auto* bar = Named(new QToolBar, "ToolBar4");
    ui.ToolButton12 = AddToolButton(bar, "ToolButton12", QStringLiteral(" Clear "), QStringLiteral("Clear log"));
    // An 8-pixel spacer widget parts the Clear button from the check box on the bar.
    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    bar->addWidget(gap);
    ui.CheckBox3 = Named(new QCheckBox(QStringLiteral("Clear log before rename")), "CheckBox3");
    bar->addWidget(ui.CheckBox3);
    ui.LockedWhileWorking.append(ui.CheckBox3); // the log's Clear stays usable
    ui.logMemo = Named(new QPlainTextEdit, "logMemo");
    layout->addWidget(bar);
    layout->addWidget(ui.logMemo, 1);
    // TabSheet3 is kept in `ui` so other code can reach the log page; the other sheets are not
    // stored.
    ui.TabSheet3 = sheet;
    return sheet;
}

// The progress bar, reading "K of N" once work has begun, with the button
// that cancels the work beside it while work runs.
QWidget* ProgressPanel(Form1Ui& ui)
{
    auto* panel8 = Named(new QWidget, "Panel8");
    auto* barLayout = new QHBoxLayout(panel8);
    barLayout->setContentsMargins(8, 0, 8, 0);
    ui.ProgressBar1 = Named(new QProgressBar, "ProgressBar1");
    // The text stays hidden until WorkSession::Lock turns it on for a run; with this format a bar
    // at 3 of a maximum of 12 reads "3 of 12".
    ui.ProgressBar1->setTextVisible(false);
    ui.ProgressBar1->setFormat(QStringLiteral("%v of %m"));
    // The 0 to 100 range holds only until a work report or ShowTakenProgress sets the real
    // maximum.
    ui.ProgressBar1->setRange(0, 100);
    ui.ProgressBar1->setValue(0);
    barLayout->addWidget(ui.ProgressBar1, 1);
    ui.cancelButton = Named(new QPushButton(QStringLiteral("&Cancel")), "cancelButton");
    ui.cancelButton->setToolTip(QStringLiteral("Stop after the current file (Esc)"));
    // Hidden until a run starts; WorkSession::Lock shows it and hides it again.
    ui.cancelButton->setVisible(false);
    barLayout->addWidget(ui.cancelButton);
    return panel8;
}

// Stacks the progress panel over the Preview and Rename buttons. Only `runButtons` joins
// LockedWhileWorking, not the strip: locking the strip would disable the Cancel button inside the
// progress panel too, leaving no way to stop a run.
QWidget* ButtonStrip(Form1Ui& ui)
{
    auto* strip = Named(new QWidget, "Panel7");
    ui.previewButton = Named(new QPushButton(QStringLiteral("&Preview")), "previewButton");
    ui.renameButton = Named(new QPushButton(QStringLiteral("&Rename")), "renameButton");
    auto* runButtons = Named(new QWidget, "runButtons");
    auto* buttons = new QHBoxLayout(runButtons);
    buttons->setContentsMargins(8, 0, 8, 0);
    for (QPushButton* button : {ui.previewButton, ui.renameButton}) {
        button->setMinimumSize(97, 33);
        // Both start disabled; code outside this file must enable them before either can be
        // pressed.
        button->setEnabled(false);
        buttons->addWidget(button);
    }
    // The stretch after the buttons keeps them at the left, at their minimum size.
    buttons->addStretch(1);
    ui.LockedWhileWorking.append(runButtons);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(ProgressPanel(ui));
    layout->addWidget(runButtons);
    return strip;
}
} // namespace

// Returns the column with the tab pages on top taking all spare height and the button strip below
// at its natural height.
QWidget* BuildRightColumn(Form1Ui& ui)
{
    ui.PageControl1 = Named(new QTabWidget, "PageControl1");
    ui.PageControl1->addTab(OptionsSheet(ui), QStringLiteral("Rename Option"));
    // Must follow OptionsSheet, which fills the pointers the tab order reads; run earlier, it
    // would pass null widgets.
    SetOptionsTabOrder(ui);
    QBoxLayout* layout = nullptr;
    // The preview page holds only the output list, which fills it.
    QWidget* preview = Sheet("TabSheet6", layout);
    ui.outputListBox = Named(new TOutputListBox, "outputListBox");
    layout->addWidget(ui.outputListBox);
    ui.PageControl1->addTab(preview, QStringLiteral("Preview Output"));
    ui.PageControl1->addTab(ViewSheet(ui), QStringLiteral("View"));
    ui.PageControl1->addTab(LogSheet(ui), QStringLiteral("Error Log"));
    ui.PageControl1->setCurrentIndex(0);
    // Every page's tab stays in sight: the column is never narrower than its tabs.
    ui.PageControl1->tabBar()->setUsesScrollButtons(false);
    ui.PageControl1->setElideMode(Qt::ElideNone);

    auto* panel5 = Named(new QWidget, "Panel5");
    auto* column = new QVBoxLayout(panel5);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui.PageControl1, 1);
    column->addWidget(ButtonStrip(ui));
    return panel5;
}
