#include "ui/helprouter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool THelpRouter::HelpContents() const
{
    if (Helpfile.isEmpty() || !QFileInfo(Helpfile).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(Helpfile).absoluteFilePath());
    url.setFragment(HelpContentsAnchor);
    return QDesktopServices::openUrl(url);
}

QString HelpPathFor(const QString& executablePath, QChar delimiter)
{
    QString folder = DirOfPath(executablePath, delimiter);
    // DirOfPath finds no folder when the last component has no dot, which is
    // how executables are named on this platform: take the text up to the
    // last delimiter instead ("/" for an executable in the root).
    if (folder.isEmpty())
        folder = executablePath.left(executablePath.lastIndexOf(delimiter) + 1);
    if (folder.isEmpty())
        return HelpFileName;
    return IncludeBackslash(folder, delimiter) + HelpFileName;
}

#ifndef ZANVERO_MANUAL_FROM_BIN
#define ZANVERO_MANUAL_FROM_BIN "../share/zanvero"
#endif

QString ManualPath(const QString& executablePath)
{
    const QString beside = HelpPathFor(executablePath);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString folder = QFileInfo(executablePath).absolutePath();
    const QString installed = QDir::cleanPath(folder + QStringLiteral("/" ZANVERO_MANUAL_FROM_BIN "/") + HelpFileName);
    return QFileInfo(installed).isFile() ? installed : beside;
}
