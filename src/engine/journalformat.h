#pragma once

#include "platform/filestamp.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The line format of a run journal. Each record is one line of fields
// separated by tabs; the last field is "#" and a checksum chained over every
// line before it, so that an edited, reordered, missing or damaged line is
// found. Paths are stored as their percent-encoded bytes.
namespace journalformat {
inline constexpr std::uint64_t ChainStart = 0xcbf29ce484222325ULL;
// The version this program writes. Version 1 has no start time; versions 1
// and 2 record a file by device number, inode, size and last-write time in
// nanoseconds; before version 4 a rename run names no temporary names.
inline constexpr int Version = 4;

// Appends one line to a buffer field by field, ended by End(): a run writes
// one per file, so no list of fields is made per line.
class LineBuilder {
public:
    LineBuilder(QByteArray& text, std::uint64_t& chain) : text_(text), chain_(chain), start_(text.size()) {}
    LineBuilder& Field(QByteArrayView field);
    LineBuilder& Number(std::int64_t n);
    LineBuilder& Path(const QString& path);
    // Five fields: file system, inode, size, last-write seconds and nanoseconds.
    LineBuilder& Stamp(const FileStamp& stamp);
    // The checksum and the line feed; `chain` becomes the new value.
    void End();

private:
    void Separate();
    void Unsigned(std::uint64_t n);

    QByteArray& text_;
    std::uint64_t& chain_;
    qsizetype start_;
    bool first_ = true;
};

// The line for these fields after a chain value, with its line feed;
// `chain` becomes the new value.
QByteArray Line(const QByteArrayList& fields, std::uint64_t& chain);
// The fields of one line (without its line feed) when its checksum follows
// `chain`; `chain` then becomes the new value. Empty when it does not.
QByteArrayList Fields(const QByteArray& line, std::uint64_t& chain);

QString PathOf(const QByteArray& field);
// How many fields a stamp takes in a journal of this version.
qsizetype StampFields(int version);
// The stamp from the fields starting at `from`, as a journal of this version
// writes it; Valid false when they do not parse.
FileStamp StampOf(const QByteArrayList& fields, qsizetype from, int version);
// A whole decimal number, or -1.
qint64 NumberOf(const QByteArray& field);
} // namespace journalformat
