#pragma once

#include "platform/filestamp.h"

#include <QByteArray>
#include <QString>

// A copy of a file, complete in a temporary name beside its target, that
// takes the target's name only when asked and never replaces anything. The
// temporary file has the source's permissions and last-write time; it is
// removed when the object ends unless Place() gave it the target's name.
class PendingCopy {
public:
    // Copies source into `tempPath`, which must not exist yet ("" picks a
    // hidden name of its own beside the target). Ok() is false, and nothing
    // is left behind, when the copy fails or source and target are one file.
    // The copy's file system is looked up in `ids` (a run's own), or afresh.
    PendingCopy(const QString& source, const QString& target, const QString& tempPath = {},
                FileSystemIds* ids = nullptr);
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    bool Ok() const { return stamp_.Valid; }
    // The finished copy's stamp.
    const FileStamp& Stamp() const { return stamp_; }
    // Gives the copy the target's name; false, with the target untouched,
    // when that name is taken by anything or the rename fails.
    bool Place();
    // Why the copy or Place() failed: the errno of the call that failed.
    int Error() const { return error_; }

private:
    bool Make(const QString& source, FileSystemIds& ids);

    QByteArray target_;
    QByteArray temp_;
    FileStamp stamp_;
    bool made_ = false;  // the temporary file exists and is ours
    bool placed_ = false;
    int error_ = 0;
};
