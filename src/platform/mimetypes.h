#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What the desktop's MIME database says of a file: the type's description
// ("JPEG image"), its icon name and that name's place in the icon list.
struct MimeInfo {
    QString TypeName;
    QString IconName;
    int IconIndex = -1;
};

// The type of an entry by its name and mode: folders, devices, FIFOs,
// sockets and broken links get their inode types, other files the type that
// their name gives. Answers are cached by the part of the name from its first
// dot on, except for names that a name-specific pattern of the database could
// match (such as "Makefile" or "README*"), so the cache answers exactly as
// LookUpMimeInfo does.
MimeInfo MimeInfoFor(QStringView name, std::uint32_t mode);

// The same answer, asked of the database every time.
MimeInfo LookUpMimeInfo(const QString& name, std::uint32_t mode);

// The process-wide list of icon names; an icon index points into it. The list
// only grows, so an index stays valid for the life of the process.
QStringList MimeIconNames();
// The index of an icon name in that list, added at its end when new.
int IconIndex(const QString& iconName);

// The glob patterns of every installed MIME folder, read from its compiled
// list; empty when a folder has only package sources, which the database
// reads itself.
QStringList InstalledGlobPatterns();
