/*
 * Splits and joins path texts by the delimiter alone, without asking the file system.
 */
#include "naming/pathtext.h"

QChar PathDelimiter()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString IncludeBackslash(const QString& path, QChar delimiter)
{
    if (path.endsWith(delimiter))
        return path;
    return path + delimiter;
}

QString NameOfPath(const QString& path, QChar delimiter)
{
    // With no delimiter the index is -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(delimiter) + 1);
}

QString ExtOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name;
    if (dot == 0)
        return {};
    return name.mid(dot + 1);
}

QString DirOfPath(const QString& path, QChar delimiter)
{
    const qsizetype cut = path.lastIndexOf(delimiter);
    if (!path.mid(cut + 1).contains(QLatin1Char('.')))
        return {};
    // With the backslash, C:\x.jpg gives C: and then C:\. With the slash, /a.jpg gives /, a.jpg
    // gives empty and /home/u/a.jpg gives /home/u.
    if (cut <= 0)
        return cut == 0 ? QString(delimiter) : QString(); // under the root, or a bare name
    QString dir = path.left(cut);
    if (delimiter == QLatin1Char('\\') && dir.endsWith(QLatin1Char(':')))
        dir += delimiter;
    return dir;
}
