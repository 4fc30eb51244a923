#pragma once

#include "platform/datetime.h"

#include <QString>

#include <cstdint>

// One row of the folder list or one entry of the rename list: the five cells,
// the file's full path and, for the rename list, the run's mark. Size and Date
// are kept as values and turned into text only for the rows a view shows; the
// full path is stored only where it is not Directory + Name, so that a folder
// of 100,000 files does not hold every path twice.
class FileRow {
public:
    QString Name;           // the file name
    QString Directory;      // its folder, ending in the path delimiter
    QString Type;           // the desktop's type name
    std::int64_t Size = 0;  // in bytes
    TDateTime Date = 0;     // last access, local time
    bool EntryMark = true;

    // Directory + Name, unless another path was set.
    QString SourcePath() const { return otherPath_.isNull() ? Directory + Name : otherPath_; }
    bool HasSourcePath(const QString& path) const;
    void SetSourcePath(const QString& path);
    // A new name that keeps the row's SourcePath as it was.
    void Rename(const QString& name);

private:
    bool IsMadePath(const QString& path) const;

    QString otherPath_; // null while SourcePath is Directory + Name
};

// The five columns, in order.
enum FileColumn { NameColumn, DirectoryColumn, TypeColumn, SizeColumn, DateColumn, FileColumnCount };
