#pragma once

#include "catalogue/filerow.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// The rows of a listing with subfolders: the files of the folder and of
// every folder below it that match the filter, each row with its own folder
// as Directory, in name order of the path and then of the name (a folder's
// files before those of its subfolders, subfolders in NameCollator order).
// Hidden folders (a name beginning with ".") are left out, links to folders
// are not followed, and a folder reached twice (a bind mount, a folder linked
// twice) is listed once. Rows are made in `rows` after emptying it; each
// folder that cannot be read adds a line for the log to `lines` and the scan
// goes on. A folder text that is blank or an empty filter give no rows. Once
// `stop` is true the scan ends with no rows.
void ScanFolderTree(const QString& folderText, const QString& filter, std::vector<FileRow>& rows,
    QStringList& lines, const std::atomic<bool>* stop = nullptr);
