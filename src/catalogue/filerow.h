#pragma once

#include "catalogue/sharedtext.h"
#include "naming/capturetime.h"
#include "platform/datetime.h"

#include <QString>

#include <cstdint>
#include <memory>

// One row of the folder list or one entry of the rename list: the five cells,
// the file's full path and, for the rename list, the run's mark and the
// capture time. A row costs 88 bytes besides its name: the folder and the
// type are shared texts, size and date are values turned into text only for
// the rows a view shows, and the full path is stored only where it is not
// Directory + Name.
class FileRow {
public:
    QString Name;          // the file name
    SharedText Directory;  // its folder, ending in the path delimiter
    SharedText Type;       // the desktop's type name
    std::int64_t Size = 0; // in bytes
    TDateTime Date = 0;    // last access, local time
    // The rename list's "Taken" column; the mark lies in the padding at its end.
    [[no_unique_address]] CaptureTime Taken;
    bool EntryMark = true;

    FileRow() = default;
    FileRow(const FileRow& other);
    FileRow& operator=(const FileRow& other);
    FileRow(FileRow&&) noexcept = default;
    FileRow& operator=(FileRow&&) noexcept = default;
    ~FileRow() = default;

    // Directory + Name, unless another path was set.
    QString SourcePath() const;
    bool HasSourcePath(QStringView path) const;
    void SetSourcePath(QStringView path);
    // A new name that keeps the row's SourcePath as it was.
    void Rename(const QString& name);

private:
    bool IsMadePath(QStringView path) const;

    std::unique_ptr<QString> otherPath_; // none while SourcePath is Directory + Name
};

// The five columns of both lists, in order, and the rename list's sixth.
enum FileColumn { NameColumn, DirectoryColumn, TypeColumn, SizeColumn, DateColumn, FileColumnCount };
constexpr int TakenColumn = FileColumnCount;
