#pragma once

#include <QString>

#include <sys/types.h>

#include <cstdint>

// File operations of a run: existence tests and a rename that never replaces.

// True when a folder exists at the path (links followed).
bool DirectoryExists(const QString& path);
// True when something other than a folder exists at the path (links followed).
bool FileExists(const QString& path);

// True when the text can name one entry of a folder: not empty, not "." or
// "..", no "/" and no NUL, and no longer than a file name may be.
bool IsOneFileName(const QString& name);

// Device and inode of a file; Valid is false when it cannot be read.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool Valid = false;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity IdentityOf(const QString& path);

// An open handle on a folder, for renames inside it.
class FolderHandle {
public:
    // Throws PlatformError with the system's description when the folder
    // cannot be opened.
    explicit FolderHandle(const QString& folder);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const QString& Folder() const { return folder_; }
    // True when `folder` is this folder's path and still names the folder
    // this handle was opened on: a handle can then serve it without opening
    // it again. Any doubt (a failed query, another folder) gives false.
    bool StillServes(const QString& folder) const;
    // FileExists of the path of `name` in this folder, asked of the open
    // folder instead of walking the whole path again.
    bool HoldsFile(const QString& name) const;
    // Renames the entry oldName of this folder to newName. Fails, leaving
    // both names as they were, when newName is taken by anything at all;
    // errno tells why (EEXIST: taken).
    bool RenameNoReplace(const QString& oldName, const QString& newName) const;

private:
    QString folder_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Moves the entry at `from` to `to` (both on one file system) without ever
// replacing: fails, changing nothing, when `to` is taken. errno tells why.
bool MoveNoReplace(const QString& from, const QString& to);
