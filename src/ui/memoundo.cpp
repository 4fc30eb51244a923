/*
 * Keeps two stacks of edits. Recording clears redo, undo and redo move the top edit between the
 * stacks, and typing_ says whether the top undo edit may still grow.
 */
#include "ui/memoundo.h"

void TMemoUndo::Record(TMemoEdit edit, bool typed)
{
    redo_.clear();
    // typing_ is true only right after a typed edit was pushed, so undo_ is not empty here.
    if (typed && typing_ && edit.Removed.isEmpty()) {
        TMemoEdit& last = undo_.back();
        if (last.Position + last.Inserted.size() == edit.Position) {
            last.Inserted += edit.Inserted;
            return;
        }
    }
    undo_.push_back(std::move(edit));
    typing_ = typed;
}

TMemoEdit TMemoUndo::TakeUndo()
{
    typing_ = false;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back();
}

TMemoEdit TMemoUndo::TakeRedo()
{
    typing_ = false;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

void TMemoUndo::Clear()
{
    undo_.clear();
    redo_.clear();
    typing_ = false;
}
