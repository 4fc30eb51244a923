#pragma once

#include "catalogue/filerow.h"
#include "engine/sidecars.h"
#include "naming/naming.h"

#include <QString>
#include <QStringList>

#include <vector>

// A new file name as a run would give it: the folder it goes to (ending in
// the delimiter) and the name within it.
struct TargetName {
    QString Folder;
    QString Name;
};

// Why each name cannot be given in its folder, in plain words; "" where it
// can. Each folder's file-system rules are asked once. Of two or more names
// that come out as one file (letter case ignored where the file system
// ignores it), all but the first are refused.
QStringList TargetRefusals(const std::vector<TargetName>& names);

// The reason TargetRefusals gives the second name of one file.
QString SameTargetReason();

// The line logged for a target refused before the run.
QString RefusedTargetLine(const QString& source, const QString& target, const QString& reason);

// The new names of a preview's lines in the order the window shows them:
// each entry's, then its companions'. options.OutputDir normalised.
std::vector<TargetName> ShownTargetNames(const std::vector<FileRow>& rows, const QStringList& output,
    const std::vector<Companion>& companions, const NamingOptions& options);

// The source of each line in the same order.
QStringList ShownSources(const std::vector<FileRow>& rows, const std::vector<Companion>& companions);
