#pragma once

#include "platform/filestamp.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <cstdint>

// The line format of a run journal. Each record is one line of fields
// separated by tabs; the last field is "#" and a checksum chained over every
// line before it, so that an edited, reordered, missing or damaged line is
// found. Paths are stored as their percent-encoded bytes.
namespace journalformat {
inline constexpr std::uint64_t ChainStart = 0xcbf29ce484222325ULL;

// The line for these fields after a chain value, with its line feed;
// `chain` becomes the new value.
QByteArray Line(const QByteArrayList& fields, std::uint64_t& chain);
// The fields of one line (without its line feed) when its checksum follows
// `chain`; `chain` then becomes the new value. Empty when it does not.
QByteArrayList Fields(const QByteArray& line, std::uint64_t& chain);

QByteArray PathField(const QString& path);
QString PathOf(const QByteArray& field);
// Four fields: device, inode, size, last-write time.
QByteArrayList StampFields(const FileStamp& stamp);
// The stamp from four fields starting at `from`; Valid false when they do not parse.
FileStamp StampOf(const QByteArrayList& fields, qsizetype from);
// A whole decimal number, or -1.
qint64 NumberOf(const QByteArray& field);
} // namespace journalformat
