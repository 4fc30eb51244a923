#pragma once

#include <QChar>
#include <QString>

// Path text functions: plain text, the file system is never asked. Each takes
// the folder delimiter; the default is this platform's ("/" here, "\" on
// Windows). The drive-root rule of DirOfPath ("C:" + delimiter) applies only
// with the backslash; with the slash a file directly under "/" gives "/".
QChar PathDelimiter();

// The path with one trailing delimiter (added only when it has none).
QString IncludeBackslash(const QString& path, QChar delimiter = PathDelimiter());
// The text after the last delimiter; the whole text when it holds none.
QString NameOfPath(const QString& path, QChar delimiter = PathDelimiter());
// The extension of a bare file name without its dot; the whole name when it
// has no dot; empty when its only dot is its first character.
QString ExtOfName(const QString& name);
// The folder part of a full file path, empty when its last component has no dot.
QString DirOfPath(const QString& path, QChar delimiter = PathDelimiter());
