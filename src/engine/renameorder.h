#pragma once

#include <QString>

#include <vector>

// The order of the renames in one folder when files of a run hold each
// other's new names: a shift by one, a swap, a rotation. Such a file first
// takes a temporary name; once every one of them has, each new name is free
// of the run's own files and the renames go in entry order.

// One file a rename run moves within its folder: an entry, or a file that
// goes along with one.
struct FolderMove {
    QString Folder; // with its closing "/"
    QString Name;
    QString NewName;
    int Entry = -1; // for a file that goes along with an entry: that entry's move
};

// Which moves take a temporary name first: those whose file holds the new
// name of another move, unless that name stays taken anyway. A name stays
// taken when the file holding it stays: a file the run does not move, a new
// name the run will refuse, a move whose own new name stays taken (so a
// whole chain or cycle with a stranger's file in its way moves no file into
// a temporary name), and the files going along with an entry that stays.
// Names compare as the folder's file system compares them: exactly, or
// without letter case on file systems made for Windows. Looks on disk only
// for the new names of moves that would take a temporary name.
std::vector<bool> MovesThroughTemporaryNames(const std::vector<FolderMove>& moves);
