#pragma once

#include <QChar>
#include <QString>

#include "naming/pathtext.h"

// Opens the user's manual in the desktop's browser.
class THelpRouter {
public:
    QString Helpfile;
    // Opens Helpfile at its table of contents; does nothing when it is missing.
    // Returns whether the file was handed to the desktop.
    bool HelpContents() const;
};

// The manual's file name beside the executable.
inline const QString HelpFileName = QStringLiteral("zanvero.html");
// The anchor of the manual's table of contents.
inline const QString HelpContentsAnchor = QStringLiteral("contents");
// DirOfPath + IncludeBackslash of the executable's path, then the manual's name.
// An executable name without an extension (the rule here) still gives its folder.
QString HelpPathFor(const QString& executablePath, QChar delimiter = PathDelimiter());

// Where the manual of the program at `executablePath` lies: beside the
// executable (a build folder), else in the program's data folder of an
// installed layout (share/zanvero beside bin/ under the same prefix). When
// neither holds it, the path beside the executable, which then opens nothing.
QString ManualPath(const QString& executablePath);
