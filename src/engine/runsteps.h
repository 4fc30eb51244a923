#pragma once

#include "engine/runwork.h"
#include "naming/naming.h"

#include <QString>
#include <QStringList>

#include <vector>

class FileListModel;
class RenameListModel;

// The window's side of a run, before and after the work, as functions over
// the values and models it takes: the window shows what they return.

// How a run starts from the options as typed.
struct RunStart {
    NamingOptions Options; // OutputDir normalised, also for the output folder's field
    QString Message;       // not empty: the output folder does not exist and no run starts
};
RunStart StartRun(NamingOptions options);

// The input of a run on the lists as they are: copies of their rows, the
// options as StartRun made them, and the filter "*.*". The tree's folder,
// the filter and whether the listing holds subfolders are the caller's to set.
RunInput MakeRunInput(const NamingOptions& options, const RenameListModel& renameList,
                      const FileListModel& folderList);

// Applies what the work did to the lists it changes, in the order of the
// run's steps: the output list (with its companions, where shown), the
// marks, the renamed entries' new cells. Takes the output and companions out
// of `outcome`; returns whether the output list changed. The listing of the
// tree's folder (outcome.Relisted) and outcome.Error are the caller's.
bool ApplyOutcome(RenameListModel& renameList, QStringList& output, std::vector<Companion>* companions,
                  RunOutcome& outcome);
