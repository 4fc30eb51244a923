// Binds every control event of the main window to its handler.
#include "ui/unit1.h"

#include "naming/capturetime.h"
#include "ui/columnfit.h"
#include "ui/listview.h"
#include "ui/shelltreeview.h"
#include "ui/spinedit.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {
// The widest text a "Taken" cell shows: a two-digit day, month and hour, and a last-write time.
QString WidestTakenText()
{
    // Source File makes TakenText use its last-write form, and ColumnFitter sizes the Taken column
    // from this sample.
    CaptureTime time;
    time.Source = TakenSource::File;
    time.Value = EncodeDateTime(2026, 12, 28, 23, 58, 58);
    return TakenText(time);
}

// A check box's or radio button's OnClick: fired when it is checked, by the
// user or by program; `whenChecked` limits it to becoming checked.
template <typename Button, typename Form>
void OnClick(Button* button, Form* form, void (Form::*handler)(), bool whenChecked = false)
{
    // toggled fires on both checking and unchecking. A click that checks RadioButton3 also
    // unchecks RadioButton2, so without `whenChecked` both handlers would run; with it, only
    // RadioButton3Click does.
    QObject::connect(button, &QAbstractButton::toggled, form, [form, handler, whenChecked](bool checked) {
        if (checked || !whenChecked)
            (form->*handler)();
    });
}
} // namespace

void TForm1::WireViews()
{
    // Models are set before the widths, since a header has no sections to size until its model
    // gives it columns.
    ui_.folderListView->setModel(&folderList_);
    ui_.readyListView->setModel(&readyList_);
    for (TListView* view : {ui_.folderListView, ui_.readyListView}) {
        view->setColumnWidth(NameColumn, 110);
        view->setColumnWidth(DirectoryColumn, 140);
        view->setColumnWidth(TypeColumn, 90);
        view->setColumnWidth(SizeColumn, 70);
        view->setColumnWidth(DateColumn, 130);
        view->horizontalHeader()->setSectionsClickable(true);
        view->horizontalHeader()->setSortIndicatorShown(true);
    }
    ui_.readyListView->setColumnWidth(TakenColumn, 150);
    // The capture time stands beside the name, where a narrow queue still shows it.
    ui_.readyListView->horizontalHeader()->moveSection(TakenColumn, DirectoryColumn);
    WireColumnFitting();
    // The starting indicators are set before the connects below, so they call no click handler; -1
    // leaves the ready list in model order with no arrow.
    ui_.folderListView->horizontalHeader()->setSortIndicator(NameColumn, Qt::AscendingOrder);
    ui_.readyListView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(ui_.folderListView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &TForm1::folderListViewColumnClick);
    // sortIndicatorChanged passes the section and order, which the handlers take as column and
    // order.
    connect(ui_.readyListView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &TForm1::readyListViewColumnClick);
}

// Columns fit what a new listing or newly queued rows show.
void TForm1::WireColumnFitting()
{
    // Each fitter is parented to its view and so is deleted with it.
    folderFit_ = new ColumnFitter(*ui_.folderListView, {NameColumn}, ui_.folderListView);
    readyFit_ = new ColumnFitter(*ui_.readyListView, {NameColumn}, ui_.readyListView);
    readyFit_->FitToSample(TakenColumn, WidestTakenText());
    // Both lists refit on a reset; only the ready list also refits when rows are inserted.
    connect(&folderList_, &QAbstractItemModel::modelReset, folderFit_, &ColumnFitter::Fit);
    connect(&readyList_, &QAbstractItemModel::modelReset, readyFit_, &ColumnFitter::Fit);
    connect(&readyList_, &QAbstractItemModel::rowsInserted, readyFit_, &ColumnFitter::Fit);
}

void TForm1::WireControls()
{
    connect(ui_.OrtusShellTreeView1, &TOrtusShellTreeView::Change, this, &TForm1::OrtusShellTreeView1Change);
    connect(ui_.Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    // Return in the filter edit runs the same handler as Button3.
    connect(ui_.filterEdit, &QLineEdit::returnPressed, this, &TForm1::Button3Click);
    connect(ui_.folderListView, &TListView::Click, this, &TForm1::folderListViewClick);
    connect(ui_.ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    connect(ui_.ToolButton3, &QToolButton::clicked, this, &TForm1::ToolButton3Click);
    connect(ui_.ToolButton7, &QToolButton::clicked, this, &TForm1::ToolButton7Click);
    connect(ui_.ToolButton8, &QToolButton::clicked, this, &TForm1::ToolButton8Click);
    connect(ui_.readyListView, &TListView::Click, this, &TForm1::readyListViewClick);
    connect(ui_.Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    // Check boxes run their handler on both checking and unchecking.
    OnClick(ui_.CheckBox1, this, &TForm1::CheckBox1Click);
    OnClick(ui_.CheckBox2, this, &TForm1::CheckBox2Click);
    OnClick(ui_.CheckBox4, this, &TForm1::CheckBox4Click);
    connect(ui_.SpinEdit1, &TSpinEdit::Changed, this, &TForm1::SpinEdit1Change);
    connect(ui_.SpinEdit2, &TSpinEdit::Changed, this, &TForm1::SpinEdit2Change);
    connect(ui_.SpinEdit3, &TSpinEdit::Changed, this, &TForm1::SpinEdit3Change);
    // Radio buttons pass true, so only the newly checked one runs its handler.
    OnClick(ui_.RadioButton2, this, &TForm1::RadioButton2Click, true);
    OnClick(ui_.RadioButton3, this, &TForm1::RadioButton3Click, true);
    connect(ui_.Edit3, &QLineEdit::textChanged, this, &TForm1::Edit3Change);
    connect(ui_.Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui_.Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui_.previewButton, &QPushButton::clicked, this, &TForm1::previewButtonClick);
    connect(ui_.renameButton, &QPushButton::clicked, this, &TForm1::renameButtonClick);
    connect(ui_.ToolButton9, &QToolButton::clicked, this, &TForm1::ToolButton9Click);
    connect(ui_.ToolButton10, &QToolButton::clicked, this, &TForm1::ToolButton10Click);
    connect(ui_.ToolButton11, &QToolButton::clicked, this, &TForm1::ToolButton11Click);
    connect(ui_.ToolButton12, &QToolButton::clicked, this, &TForm1::ToolButton12Click);
    connect(ui_.logTimer, &QTimer::timeout, this, &TForm1::logTimerTimer);
    connect(ui_.Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui_.UndoRun1, &QAction::triggered, this, &TForm1::UndoRun1Click);
    // The Remove menu item shares ToolButton7's handler.
    connect(ui_.Remove1, &QAction::triggered, this, &TForm1::ToolButton7Click);
    connect(ui_.Content1, &QAction::triggered, this, &TForm1::Content1Click);
    connect(ui_.About1, &QAction::triggered, this, &TForm1::About1Click);
}
