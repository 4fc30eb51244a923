#pragma once

#include <QString>

#include <vector>

// The order of the renames in one folder when files of a run hold each
// other's new names: a shift by one, a swap, a rotation. A file whose name
// another entry takes is renamed before that entry, so a shift goes from its
// last file to its first, one rename per file. Only where entries hold each
// other's names in a ring (a swap, a rotation) does a file first take a
// temporary name, which frees its name for the others.

// One file a rename run moves within its folder: an entry, or a file that
// goes along with one.
struct FolderMove {
    QString Folder; // with its closing "/"
    QString Name;
    QString NewName;
    int Entry = -1; // for a file that goes along with an entry: that entry's move
};

struct RenameOrder {
    std::vector<bool> Through; // by move: it takes a temporary name first
    std::vector<int> Entries;  // the entries in the order they are renamed
};

// The order of the entries and which moves take a temporary name first.
// The moves of the entries come first, in entry order (Entry -1), then the
// files that go along with them, which move right after their entry.
//
// An entry goes after every entry whose files hold its files' new names.
// Where entries wait for each other around a ring, every file of the ring
// that holds another's new name takes a temporary name first, and so does a
// file that holds a new name of its own entry. A name that stays taken
// orders nothing: a file the run does not move, a new name the run will
// refuse, a move whose own new name stays taken (so a whole chain or ring
// with a stranger's file in its way moves no file), and the files going
// along with an entry that stays. Names compare as the folder's file system
// compares them: exactly, or without letter case on file systems made for
// Windows. Looks on disk only for the new names at the ends of chains.
// The entries of rings go first, so that a cancel need not wait long for
// the files in temporary names; the others keep their order where they
// wait for none.
RenameOrder PlanRenameOrder(const std::vector<FolderMove>& moves);
