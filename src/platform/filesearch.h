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
};

// The entries of one folder whose names match a filter, in the order the
// folder gives them. Entries with any of `skipAttributes` are passed over;
// those recognisable by name or entry type are passed over without a query.
// Each remaining entry costs one statx relative to the open folder.
class FolderSearch {
public:
    FolderSearch(const QString& folder, const QString& filter, std::uint32_t skipAttributes);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // False when the folder cannot be opened; the search then finds nothing.
    bool IsOpen() const { return dir_ != nullptr; }
    // The number of entries the folder holds, of every kind: at most what the
    // search will find, to reserve room for. Call it before Next(); it reads
    // the folder once more, without a query per entry.
    qsizetype CountEntries();
    // The next entry, or false at the end.
    bool Next(FolderEntry& entry);

    // The rest of the folder in one pass: the entries that pass the checks by
    // name, entry type and filter, to be queried later (Query), any number at
    // a time. `found` is emptied first.
    void ReadCandidates(FolderCandidates& found);
    // The status of candidate i; false when it is gone or has one of the
    // skipped attributes. Safe to call from several threads at once.
    bool Query(const FolderCandidates& found, size_t i, FileStatus& status) const;

private:
    bool PassedOverByType(unsigned char type) const;
    // Whether an entry passes the checks that need no query; its shown name comes in `name`.
    bool IsCandidate(const dirent& entry, QString& name) const;
    bool MatchesAny(QStringView name) const;

    DIR* dir_ = nullptr;
    QStringList patterns_; // the usable ones
    bool matchAll_ = false;
    bool matchNone_ = false;
    std::uint32_t skip_ = 0;
};
