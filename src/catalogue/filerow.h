#pragma once

#include <QString>

// One row of the folder list or one entry of the rename list: the five cells
// as shown, the file's full path and, for the rename list, the run's mark.
struct FileRow {
    QString Name;       // the file name
    QString Directory;  // its folder, ending in the path delimiter
    QString Type;       // the desktop's type name
    QString Size;       // decimal digits
    QString Date;       // last-access time as date-time text
    QString SourcePath; // Directory + Name when the row is made
    bool EntryMark = true;
};

// The five columns, in order.
enum FileColumn { NameColumn, DirectoryColumn, TypeColumn, SizeColumn, DateColumn, FileColumnCount };
