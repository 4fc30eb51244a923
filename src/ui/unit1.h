#pragma once

#include "catalogue/filelistmodel.h"
#include "catalogue/folderlister.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "engine/runwork.h"
#include "naming/naming.h"
#include "ui/helprouter.h"
#include "ui/unit1ui.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ColumnFitter;
class TakenFeeder;
class WorkSession;
class TDropHandler;
class TListView;
class UndoController;
struct RememberedValue;

// The main window. Its handlers read the controls, call the logic of
// naming/, catalogue/ and engine/, and show the result; an error that a
// handler does not catch is shown in the error box and the window goes on.
// Its parts, each with a file of its own: the work session (long work, its
// progress, Cancel and the lock of the controls), the undo controller, the
// "Taken" feeder and the column fitters of both lists.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The naming options as the controls hold them now.
    NamingOptions ReadOptions() const;
    void UpdateExamples();
    // Lists a folder into the folder list; the rows come once the lister has read it.
    void LoadFolder(const QString& folder);
    void UpdateCounts();
    // True while a preview or a run works on the worker thread.
    bool Working() const;
    // True while a folder listing is under way.
    bool Listing() const { return lister_.Busy(); }
    // Hooks every later run calls per entry, on the worker thread: a record
    // of the runs plugs in here.
    void SetRunHooks(EntryHooks hooks) { runHooks_ = std::move(hooks); }

    // Selects an existing folder in the tree and lists it; false when there
    // is no such folder, or while work runs (the tree is locked then).
    bool ShowFolder(const QString& folder);
    // Queues files as ">" queues listed rows: a path queued already is
    // refused with the same log line. Paths that are no readable file are
    // logged and passed over. Nothing is queued while work runs.
    void QueueFiles(const QStringList& paths);
    // The paths named on the command line: the first folder (else the first
    // file's folder) is shown and the files are queued; each path that does
    // not exist or cannot be read gets one log line.
    void OpenPaths(const QStringList& paths);

public Q_SLOTS:
    void OrtusShellTreeView1Change();
    void Button3Click();
    void CheckBox6Click();
    void folderListViewClick();
    void ToolButton1Click();
    void ToolButton3Click();
    void ToolButton7Click();
    void ToolButton8Click();
    void readyListViewClick();
    void folderListViewColumnClick(int column, Qt::SortOrder order);
    void readyListViewColumnClick(int column, Qt::SortOrder order);
    void Edit2Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void SpinEdit3Change();
    void RadioButton2Click();
    void RadioButton3Click();
    void Edit3Change();
    void Button2Click();
    void Button1Click();
    void previewButtonClick();
    void renameButtonClick();
    void cancelButtonClick();
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton12Click();
    void logTimerTimer();
    void Exit1Click();
    void UndoRun1Click();
    // At start: offers to undo a run that did not finish (the program was
    // killed, the machine lost power).
    void OfferUnfinishedRun();
    void Content1Click();
    void About1Click();

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose

private:
    void FormCreate();
    void MakeOutputFolder(const QString& folder);
    // Remembered values (unit1settings.cpp): read after FormCreate, written
    // when the window closes.
    std::vector<RememberedValue> RememberedTable();
    RememberedValue TreeFolderValue();
    void RestoreSettings();
    void SaveSettings();
    // Files and folders dropped on the window (dropping.h).
    void InstallDropHandler();
    bool FormClose();
    void WireControls();
    void WireViews();
    void WireColumnFitting();
    // Runs one handler: an uncaught error goes to the error box, then the
    // lines it logged are moved into the log's text box in one append.
    void Guard(const std::function<void()>& handler);
    void ShowError(const QString& message);
    void FlushLog();
    void ShowOutput();
    void ShowListedFile(const TListView& view, const FileListModel& model);
    QString ReadOutputFolder();
    // Shows a folder's rows, ordered by the column `sortedBy`, in the folder
    // list as the current folder.
    void ShowListing(const QString& folder, std::vector<FileRow> rows,
                     std::pair<int, Qt::SortOrder> sortedBy = {NameColumn, Qt::AscendingOrder});
    void ListingArrived(const ListingRequest& request, std::vector<FileRow> rows, const QStringList& lines);
    void ShowListingUnderWay(bool underWay);

    // Long work (worksession.h): `work` runs on the worker thread while the
    // window stays usable for looking, then `finished` runs here.
    void WireWork();
    void StartWork(std::function<void(WorkReporter&)> work, std::function<void()> finished);
    // What else changes while work runs: sorting, dropping, the menu items.
    void SetWorking(bool working);
    void WorkEnded();
    void FinishPreview(PreviewOutcome outcome);
    // The status bar tells what the last run did until the next action.
    void ShowRunSummary(const FileTally& files, RenameMode mode);
    void ClearRunSummary();

    // The closing steps of a run: its outcome into the lists, the tree's
    // folder listed again, the Rename button back; then the run's error, if any, is thrown.
    void FinishRun(RunOutcome outcome);
    // Undo Last Run (unit1undo.cpp): the controller, and the menu item's state.
    void WireUndo();
    void UpdateUndoAction();

    // The rename list's capture times (takenfeeder.h) and a sort waiting for them.
    void WireTaken();
    void ShowTakenProgress(int read, int total);
    // Rows queued after a sort no longer follow it: the indicator goes.
    void ForgetReadyListSort(int countBefore);

    Form1Ui ui_;
    FileListModel folderList_;
    RenameListModel readyList_;
    QStringList output_;
    std::vector<Companion> companions_; // shown in the output list after their entries
    ErrorLog log_;
    THelpRouter HelpRouter1;
    // Declared after the lists it works on, so that it ends before them.
    std::unique_ptr<WorkSession> session_;
    FolderLister lister_;
    EntryHooks runHooks_;
    UndoController* undo_ = nullptr;
    ColumnFitter* folderFit_ = nullptr;
    ColumnFitter* readyFit_ = nullptr;
    TDropHandler* dropHandler_ = nullptr;  // refuses drops while work runs
    bool closeAfterWork_ = false; // the user said Yes to closing while work ran
    bool closeConfirmed_ = false;
    std::unique_ptr<TakenFeeder> taken_;
};

// The default output folder: "olstrade" in the user's home folder.
QString DefaultOutputFolder();
