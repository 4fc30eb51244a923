#pragma once

#include <QString>

// The desktop's Trash in the freedesktop.org layout that file managers lay
// out: files/ holds the trashed files, info/ one "<name>.trashinfo" each
// with the original path and the time of deletion. File managers list and
// restore what is there.

// A place in a Trash for one file: its info file is written, the file is
// not moved yet.
struct TrashSlot {
    QString FilesPath; // <trash>/files/<name>
    QString InfoPath;  // <trash>/info/<name>.trashinfo
    bool IsNull() const { return FilesPath.isEmpty(); }
};

// The Trash that takes files of `path` without copying them: the home Trash
// ($XDG_DATA_HOME/Trash) for the home's file system; on any other file
// system $topdir/.Trash/$uid where $topdir/.Trash is a sticky folder and no
// link, else $topdir/.Trash-$uid. Made when missing. "" and `why` filled
// when no Trash can take the file.
QString TrashFolderFor(const QString& path, QString& why);

// Reserves a slot for the file at `path` under a name no other trashed file
// has. A null slot and `why` filled when there is no Trash for it.
TrashSlot ReserveTrashSlot(const QString& path, QString& why);
// Moves the file into its reserved slot; on failure the slot is released.
bool MoveIntoTrash(const QString& path, const TrashSlot& slot);
// Gives a trashed file back its place at `path`, never replacing anything
// there, and removes its info file.
bool RestoreFromTrash(const TrashSlot& slot, const QString& path);
// Removes the info file of a slot whose file never went in.
void ReleaseTrashSlot(const TrashSlot& slot);
