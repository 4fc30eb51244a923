#pragma once

#include <QString>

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
// DirOfPath + IncludeBackslash of the executable's path, then the manual's name.
QString HelpPathFor(const QString& executablePath);
