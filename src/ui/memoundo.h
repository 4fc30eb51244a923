#pragma once

#include <QString>

#include <vector>

// One edit of the user's: at position, removed gave way to inserted.
struct TMemoEdit {
    qsizetype Position = 0;
    QString Removed;
    QString Inserted;
};

// The undo and redo stacks of a text box. Characters typed one after another
// join into one step.
class TMemoUndo {
public:
    // Records an edit; typed is true for a character typed at the caret.
    void Record(TMemoEdit edit, bool typed);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The edit to take back; it moves to the redo stack.
    TMemoEdit TakeUndo();
    // The edit to do again; it moves back to the undo stack.
    TMemoEdit TakeRedo();
    // Ends the typing step, so that the next typed character starts a new one.
    void Seal() { typing_ = false; }
    void Clear();

private:
    std::vector<TMemoEdit> undo_;
    std::vector<TMemoEdit> redo_;
    bool typing_ = false;
};
