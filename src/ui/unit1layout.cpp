// The main window's frame: menu, the three columns with their splitters, the
// folder tree and both file lists. The right column is in unit1tabs.cpp.
#include "ui/unit1ui.h"

#include "ui/appicon.h"
#include "ui/listview.h"
#include "ui/shelltreeview.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {
// The window's width at a first start, and the least width either list gets then.
constexpr int FirstWidth = 847;
constexpr int MinimumListWidth = 200;

QFrame* Panel(const char* name, QFrame::Shadow bevel, QBoxLayout::Direction direction)
{
    auto* panel = Named(new QFrame, name);
    panel->setFrameStyle(bevel == QFrame::Plain ? QFrame::NoFrame : (QFrame::StyledPanel | bevel));
    auto* layout = new QBoxLayout(direction, panel);
    layout->setContentsMargins(bevel == QFrame::Plain ? QMargins() : QMargins(1, 1, 1, 1));
    layout->setSpacing(0);
    return panel;
}

QSplitter* Splitter(const char* name, Qt::Orientation orientation)
{
    auto* splitter = Named(new QSplitter(orientation), name);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

QStatusBar* StatusBar(const char* name, QLabel*& panel)
{
    auto* bar = Named(new QStatusBar, name);
    bar->setSizeGripEnabled(false);
    panel = new QLabel;
    panel->setMinimumWidth(50);
    bar->addWidget(panel, 1);
    return bar;
}

// The filter and "Refresh", and "Include subfolders" on a row of its own
// under them: beside either it would widen the narrow column.
QWidget* FilterStrip(Form1Ui& ui)
{
    auto* strip = Panel("Panel10", QFrame::Plain, QBoxLayout::TopToBottom);
    strip->layout()->setContentsMargins(4, 2, 2, 2);
    strip->layout()->setSpacing(2);
    auto* label = Named(new QLabel(QStringLiteral("Filter:")), "Label8");
    ui.filterEdit = Named(new QLineEdit(QStringLiteral("*.jpg")), "filterEdit");
    ui.filterEdit->setMinimumWidth(60);
    label->setBuddy(ui.filterEdit);
    ui.Button3 = Named(new QPushButton(QStringLiteral("Refresh")), "Button3");
    ui.CheckBox6 = Named(new QCheckBox(QStringLiteral("Include subfolders")), "CheckBox6");
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(label);
    row->addWidget(ui.filterEdit, 1);
    row->addWidget(ui.Button3);
    static_cast<QBoxLayout*>(strip->layout())->addLayout(row);
    strip->layout()->addWidget(ui.CheckBox6);
    return strip;
}

QWidget* LeftColumn(Form1Ui& ui)
{
    auto* tree = Named(new TOrtusShellTreeView, "OrtusShellTreeView1");
    ui.OrtusShellTreeView1 = tree;
    auto* pages = Named(new QTabWidget, "PageControl3");
    auto* sheet = Panel("TabSheet5", QFrame::Plain, QBoxLayout::TopToBottom);
    sheet->layout()->addWidget(tree);
    pages->addTab(sheet, QStringLiteral("Directory && Files"));
    ui.LockedWhileWorking.append(sheet);

    auto* bar = Named(new QToolBar, "ToolBar1");
    bar->setOrientation(Qt::Vertical);
    ui.ToolButton1 = AddToolButton(bar, "ToolButton1", QStringLiteral(">"),
                                   QStringLiteral("Add the selected images to 'Files to name' list"));
    ui.ToolButton3 = AddToolButton(bar, "ToolButton3", QStringLiteral(">>"),
                                   QStringLiteral("Add all images to 'Files to name' list"));
    ui.folderListView = Named(new TListView, "folderListView");
    auto* listRow = new QHBoxLayout;
    listRow->setSpacing(0);
    listRow->addWidget(ui.folderListView, 1);
    listRow->addWidget(bar);

    auto* panel2 = Panel("Panel2", QFrame::Raised, QBoxLayout::TopToBottom);
    auto* layout = static_cast<QBoxLayout*>(panel2->layout());
    QWidget* filter = FilterStrip(ui);
    layout->addWidget(filter);
    ui.LockedWhileWorking.append(filter);
    ui.LockedWhileWorking.append(bar);
    layout->addLayout(listRow, 1);
    layout->addWidget(StatusBar("StatusBar2", ui.StatusBar2Panel));

    // Both the tree and the folder list grow with the window.
    auto* splitter = Splitter("Splitter1", Qt::Vertical);
    splitter->addWidget(pages);
    splitter->addWidget(panel2);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 400});
    auto* panel1 = Panel("Panel1", QFrame::Plain, QBoxLayout::TopToBottom);
    panel1->layout()->addWidget(splitter);
    return panel1;
}

QWidget* MiddleColumn(Form1Ui& ui)
{
    auto* bar = Named(new QToolBar, "ToolBar2");
    ui.ToolButton7 = AddToolButton(bar, "ToolButton7", QStringLiteral("Remove"),
                                   QStringLiteral("Remove the selected images from 'Files to name' list"));
    ui.ToolButton8 = AddToolButton(bar, "ToolButton8", QStringLiteral("Clear"),
                                   QStringLiteral("Clear 'Files to name' list"));
    ui.readyListView = Named(new TListView, "readyListView");
    ui.LockedWhileWorking.append(bar);
    auto* sheet = Panel("TabSheet4", QFrame::Plain, QBoxLayout::TopToBottom);
    sheet->layout()->addWidget(bar);
    sheet->layout()->addWidget(ui.readyListView);
    auto* pages = Named(new QTabWidget, "PageControl2");
    pages->addTab(sheet, QStringLiteral("Files to rename"));

    auto* panel6 = Panel("Panel6", QFrame::Plain, QBoxLayout::TopToBottom);
    panel6->layout()->addWidget(pages);
    panel6->layout()->addWidget(StatusBar("StatusBar4", ui.StatusBar4Panel));
    return panel6;
}

void BuildMenu(QMainWindow* form, Form1Ui& ui)
{
    QMenuBar* bar = form->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = Named(bar->addMenu(QStringLiteral("&File")), "d1");
    ui.Exit1 = Named(file->addAction(QStringLiteral("E&xit")), "Exit1");
    // Ctrl+Q where the desktop's key scheme names no key for quitting (Windows closes by Alt+F4).
    ui.Exit1->setShortcuts(QKeySequence::Quit);
    if (ui.Exit1->shortcuts().isEmpty())
        ui.Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ui.Edit1 = Named(bar->addMenu(QStringLiteral("&Edit")), "Edit1");
    ui.UndoRun1 = Named(ui.Edit1->addAction(QStringLiteral("&Undo Last Run")), "UndoRun1");
    ui.UndoRun1->setEnabled(false);
    // A text box with the focus takes Ctrl+Z as its own undo first.
    ui.UndoRun1->setShortcut(QKeySequence::Undo);
    Named(ui.Edit1->addSeparator(), "N2");
    ui.Remove1 = Named(ui.Edit1->addAction(QStringLiteral("&Remove")), "Remove1");
    ui.Remove1->setShortcut(QKeySequence::Delete);
    // Delete acts on the queue only while the queue has the focus (see BuildForm1).
    ui.Remove1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Named(bar->addMenu(QStringLiteral("&Action")), "Action1")->menuAction()->setVisible(false);
    QMenu* help = Named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    ui.Content1 = Named(help->addAction(QStringLiteral("&Content")), "Content1");
    ui.Content1->setShortcut(QKeySequence::HelpContents);
    Named(help->addSeparator(), "N1");
    ui.About1 = Named(help->addAction(QStringLiteral("&About")), "About1");
}
} // namespace

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* button = Named(new QToolButton, name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

void BuildForm1(QMainWindow* form, Form1Ui& ui)
{
    form->setObjectName(QStringLiteral("Form1"));
    form->setWindowTitle(QStringLiteral("Zanvero"));
    form->setWindowIcon(AppIcon());
    BuildMenu(form, ui);

    // A splitter gives a window's growth to its stretching parts in the
    // proportion of their widths, and none to the others: the lists take it
    // all, the right column keeps the width its controls ask for.
    QWidget* right = BuildRightColumn(ui);
    const int rightWidth = right->sizeHint().width();
    // The queue gets a little more: it shows the capture times beside the names.
    const int listsWidth = std::max(2 * MinimumListWidth, FirstWidth - rightWidth);
    const int folderWidth = listsWidth * 9 / 20;
    const int queueWidth = listsWidth - folderWidth;
    auto* inner = Splitter("Splitter3", Qt::Horizontal);
    inner->addWidget(MiddleColumn(ui));
    inner->addWidget(right);
    inner->setStretchFactor(0, 1);
    inner->setStretchFactor(1, 0);
    inner->setSizes({queueWidth, rightWidth});
    auto* panel4 = Panel("Panel4", QFrame::Plain, QBoxLayout::LeftToRight);
    panel4->layout()->addWidget(inner);

    auto* outer = Splitter("Splitter2", Qt::Horizontal);
    outer->addWidget(LeftColumn(ui));
    outer->addWidget(panel4);
    outer->setStretchFactor(0, 1);
    outer->setStretchFactor(1, 1);
    outer->setSizes({folderWidth, queueWidth + rightWidth});
    form->setCentralWidget(outer);
    ui.readyListView->addAction(ui.Remove1);
    ui.summaryBar = form->statusBar();
    ui.summaryBar->setObjectName(QStringLiteral("summaryBar"));

    ui.logTimer = Named(new QTimer(form), "logTimer");
    ui.logTimer->setInterval(300);
}
