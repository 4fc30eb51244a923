#pragma once

#include "platform/filestatus.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <dirent.h>
#include <vector>

// Whether a file name matches a wildcard filter, letter case ignored: "*"
// stands for any run of characters, "?" for exactly one, and "*.*" for every
// name, also one without a dot. An empty filter or one holding a path
// separator matches nothing. Several patterns separated by ";" match a name
// that any of them matches; blanks around each are trimmed.
bool MatchesFilter(QStringView name, QStringView filter);

// One entry that a folder search found.
struct FolderEntry {
    QString Name;
    FileStatus Status;
};

// The entries of a folder read in one pass, before any is queried.
struct FolderCandidates {
    std::vector<QString> Names; // as shown
    QByteArray Bytes;           // the names as the file system holds them, each ending in '\0'
    std::vector<qsizetype> Starts; // where each name begins in Bytes
    // When asked for: the names of the folder's subfolders as the file system
    // holds them, in the folder's own order, hidden ones (a name beginning
    // with ".") and links to folders left out.
    std::vector<QByteArray> Subfolders;
};

// What a folder search does when the folder itself is a symbolic link.
enum class FolderLink { Follow, Refuse };

// A folder's identity: the same folder reached twice (a bind mount, a
// hard-linked folder) has the same one.
struct FolderId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

// The entries of one folder whose names match a filter, in the order the
// folder gives them. Entries with any of `skipAttributes` are passed over;
// those recognisable by name or entry type are passed over without a query.
// Each remaining entry costs one statx relative to the open folder.
class FolderSearch {
public:
    FolderSearch(const QString& folder, const QString& filter, std::uint32_t skipAttributes,
                 FolderLink link = FolderLink::Follow);
    // The same for a folder path given as the file system's bytes.
    FolderSearch(const QByteArray& folder, const QString& filter, std::uint32_t skipAttributes, FolderLink link);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // False when the folder cannot be opened; the search then finds nothing.
    bool IsOpen() const { return dir_ != nullptr; }
    // The filter holds no usable pattern: the folder is not even opened.
    bool MatchesNothing() const { return matchNone_; }
    // Why the folder could not be opened (an errno value); 0 when it is open
    // or was not tried.
    int OpenError() const { return openError_; }
    // The open folder's identity; all zero when it is not open.
    FolderId Id() const;
    // The number of entries the folder holds, of every kind: at most what the
    // search will find, to reserve room for. Call it before Next(); it reads
    // the folder once more, without a query per entry.
    qsizetype CountEntries();
    // The next entry, or false at the end.
    bool Next(FolderEntry& entry);

    // The rest of the folder in one pass: the entries that pass the checks by
    // name, entry type and filter, to be queried later (Query), any number at
    // a time. `found` is emptied first; its Subfolders are filled when
    // `withSubfolders` is true.
    void ReadCandidates(FolderCandidates& found, bool withSubfolders = false);
    // The status of candidate i; false when it is gone or has one of the
    // skipped attributes. Safe to call from several threads at once.
    bool Query(const FolderCandidates& found, size_t i, FileStatus& status) const;

private:
    bool PassedOverByType(unsigned char type) const;
    // Whether an entry passes the checks that need no query; its shown name comes in `name`.
    bool IsCandidate(const dirent& entry, QString& name) const;
    bool MatchesAny(QStringView name) const;
    bool IsSubfolder(const dirent& entry) const;

    DIR* dir_ = nullptr;
    QStringList patterns_; // the usable ones
    bool matchAll_ = false;
    bool matchNone_ = false;
    std::uint32_t skip_ = 0;
    int openError_ = 0;
};

// The system's words for an errno value, such as "Permission denied".
QString SystemErrorText(int error);
