#pragma once

#include "platform/datetime.h"
#include "platform/filestatus.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;

// One file or folder as the file information describes it. Callers own it
// and usually reuse one record for many files.
struct TFileInfoRec {
    QString DisplayName;            // the name as the desktop shows it
    QString TypeName;               // the desktop's description of its type
    QString AttrText;               // AttrLetters(Attributes)
    std::uint32_t Attributes = 0;   // FileAttribute bits
    std::int64_t Size = 0;          // bytes
    TDateTime CreationTime = 0;     // local time; 0 outside 1980..2107
    TDateTime LastAccessTime = 0;
    TDateTime LastWriteTime = 0;
    std::int32_t IconIndex = -1;    // into the image lists; -1 when unknown
};

// What the desktop tells of a path: its display name, type name and icon.
struct TShellFileInfo {
    QString DisplayName;
    QString TypeName;
    std::int32_t IconIndex = -1;
};

// An image list in which IconIndex is meant: the process-wide list of MIME
// icon names, seen at one icon size. Every list shares that one list.
class TImageList {
public:
    explicit TImageList(int iconSize) : iconSize_(iconSize) {}
    int IconSize() const { return iconSize_; }
    int Count() const;
    // The icon name at an index; empty outside the list.
    QString IconName(int index) const;

private:
    int iconSize_;
};

class TFileInfo {
public:
    // The owner is accepted for the callers' convenience and not used.
    explicit TFileInfo(QObject* owner = nullptr);
    ~TFileInfo();
    TFileInfo(const TFileInfo&) = delete;
    TFileInfo& operator=(const TFileInfo&) = delete;

    // Fills the record for the file or folder at `path` (links followed) with
    // one query of the file system. When nothing is found there, returns
    // false and leaves the record exactly as it was.
    bool GetInfo(const QString& path, TFileInfoRec& rec) const;

    std::unique_ptr<TImageList> SmallImages;
    std::unique_ptr<TImageList> LargeImages;

private:
    void LoadImageLists();
};

// The desktop's display name, type name and icon of a path; nonzero when the
// path was found, 0 (with `info` untouched) otherwise.
std::uint32_t ShellInfo(const QString& path, TShellFileInfo& info);

// The letters "d", "r", "h", "s", "a" for the directory, read-only, hidden,
// system and archive bits, in that order; other bits give nothing.
QString AttrLetters(std::uint32_t attributes);

// A file time as a local date-time by the zone rules in force at that date,
// to the even second below; 0 when the local time lies outside 1 January 1980
// to 31 December 2107.
TDateTime FileTimeToDate(const FileTime& time);

// The LastAccessTime that GetInfo gives for a path, from its one status query
// alone; false where GetInfo would fail.
bool LastAccessTimeOf(const QString& path, TDateTime& time);
