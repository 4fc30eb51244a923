#pragma once

#include "engine/runstate.h"

#include <memory>
#include <vector>

class FolderHandle;

// The order of a rename run whose files hold the new names of other files
// of the run (renameorder.h): an entry goes after the entries holding its
// new names, and the files of a ring take temporary names in their folder
// before the first entry is renamed. Each leaves its temporary name for its
// new name on its entry's turn, or for its old name again when it cannot
// have the new one.
class Renumbering {
public:
    // Names the temporary names (RunState::Temps) before the journal's plan
    // is written: each move is on disk in the plan before it happens.
    explicit Renumbering(RunState& run);

    // Moves the files to their temporary names; a file that cannot move
    // goes straight to its new name later. Throws PlatformError when a
    // folder cannot be entered.
    void MoveAside(std::unique_ptr<FolderHandle>& folder);
    // The entries in the order they are renamed.
    const std::vector<int>& Order() const { return order_; }
    // Asked before the entry at this position of the order: a cancel waits
    // until no file is left in a temporary name.
    bool GoOn(int position);
    // The name step's file has now in its folder: `name` or its temporary name.
    QString NameOf(int step, const QString& name) const;
    // The step's file left its temporary name for its new one.
    void Arrived(int step);
    // The step's file did not get its new name: it takes its old one again.
    void GoBack(int step);
    // Every file still in a temporary name takes its old name again; one
    // whose old name is taken meanwhile stays and gets a line in the log.
    void Settle();

private:
    EntryStep StepAt(int step) const;
    int EntryOf(int step) const; // the entry a step belongs to

    RunState& run_;
    std::vector<int> order_;
    std::vector<int> positions_; // by entry: its position in order_
    std::vector<bool> aside_; // by step: the file is in its temporary name
    int lastAside_ = -1; // the last position of an entry with a file in a temporary name
};
