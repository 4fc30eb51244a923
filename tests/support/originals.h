#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

// Files below a folder, walked with openat so that no path length limit
// applies and names are kept as their raw bytes. Links are not followed.
struct FoundFile {
    QByteArray Path;  // relative to the folder walked
    QByteArray Hash;  // SHA-256 of the content
};
// Device and inode -> the file, so that a file reached by several paths
// counts once.
using FoundFiles = QMap<std::pair<std::uint64_t, std::uint64_t>, FoundFile>;
FoundFiles FilesIn(const QString& folder);

// Every regular file below a folder, by its raw relative path.
QMap<QByteArray, QByteArray> HashesBelow(const QString& folder);

// The files a test starts with, to prove after a run that the bytes of each
// one still lie on disk under exactly one name.
class Originals {
public:
    // Takes every regular file below the folders as an original.
    explicit Originals(const QStringList& folders);
    int Count() const { return static_cast<int>(hashes_.size()); }

    // One line per problem, empty when there is none: an original whose bytes
    // are not found exactly once among the regular files below `folders`, or
    // one of `copies` (files a copy run made, left out of that count) that
    // does not hold some original's bytes whole.
    QStringList Problems(const QStringList& folders, const QStringList& copies = {}) const;

private:
    QMap<QByteArray, int> hashes_;       // hash -> how many originals hold it
    QMap<QByteArray, QByteArray> names_; // hash -> a path that held it, for messages
};
