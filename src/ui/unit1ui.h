#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TImageEnView;
class TPictureCaption;
class TListView;
class QPlainTextEdit;
class TOrtusShellTreeView;
class QStatusBar;
class TOutputListBox;
class TSpinEdit;

// The controls of the main window that its handlers use, by component name.
struct Form1Ui {
    TOrtusShellTreeView* OrtusShellTreeView1 = nullptr;
    QLineEdit* filterEdit = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* CheckBox6 = nullptr; // list the subfolders' files too
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    TListView* folderListView = nullptr;
    QLabel* StatusBar2Panel = nullptr;

    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    TListView* readyListView = nullptr;
    QLabel* StatusBar4Panel = nullptr;
    QStatusBar* summaryBar = nullptr; // the window's own: what the last run did

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr; // keep the files of a shot together
    TSpinEdit* SpinEdit1 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;
    TSpinEdit* SpinEdit3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

    TOutputListBox* outputListBox = nullptr;
    QToolButton* ToolButton9 = nullptr;
    QToolButton* ToolButton10 = nullptr;
    QToolButton* ToolButton11 = nullptr;
    TImageEnView* ImageEnView1 = nullptr;
    TPictureCaption* pictureCaption = nullptr; // the line under the picture
    QToolButton* ToolButton12 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPlainTextEdit* logMemo = nullptr;

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* renameButton = nullptr;
    QTimer* logTimer = nullptr;

    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* UndoRun1 = nullptr;
    QAction* Remove1 = nullptr; // the queue's "Remove" (Delete)
    QAction* Content1 = nullptr;
    QAction* About1 = nullptr;

    // The containers of the controls that could change what long work sees:
    // disabled while it runs.
    QList<QWidget*> LockedWhileWorking;
};

// Builds every control, page and menu item of the main window into `form`,
// each with its component name as objectName.
void BuildForm1(QMainWindow* form, Form1Ui& ui);
// The parts of the right column, built by unit1tabs.cpp.
QWidget* BuildRightColumn(Form1Ui& ui);
// A flat tool button showing its caption, with its hint, added to a tool bar.
QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint);

// Gives a new control its component name.
template <typename Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}
