#include "engine/runmodes.h"

#include "catalogue/fileinfo.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "naming/pathtext.h"
#include "platform/datetime.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"

#include <memory>

namespace {
void Refuse(RunContext& context, int i, const QString& line)
{
    context.Log.AddLog(line);
    context.RenameList.SetMark(i, false);
}

QString FailedLine(const FileRow& entry, const QString& target)
{
    return QStringLiteral("Rename failed:") + entry.Name + QStringLiteral(" To ") + target
        + QStringLiteral("Path: ") + entry.Directory;
}

// One entry of the loop; throws PlatformError when its folder cannot be entered.
// `folder` is the previous entry's folder handle, kept while it still serves:
// one query of the path instead of opening the folder again.
void RenameEntry(RunContext& context, int i, std::unique_ptr<FolderHandle>& folder)
{
    const FileRow& entry = context.RenameList.Row(i);
    const QString& target = context.Output[i];
    const QString newName = NewNameIn(target, entry.Directory);
    if (!IsOneFileName(newName))
        return Refuse(context, i, FailedLine(entry, target));
    if (!folder || !folder->StillServes(entry.Directory)) {
        folder.reset();
        folder = std::make_unique<FolderHandle>(entry.Directory);
    }
    if (entry.Name == newName)
        return Refuse(context, i, QStringLiteral("Rename failed:same input output file name! ") + entry.Name);
    if (FileExists(target))
        return Refuse(context, i, QStringLiteral("Rename failed:") + target + QStringLiteral(" existed "));
    if (!folder->RenameNoReplace(entry.Name, newName))
        Refuse(context, i, FailedLine(entry, target));
}

// Lists the tree's folder again and gives each renamed entry its new name,
// date and path.
void UpdateLists(RunContext& context)
{
    context.Observer.ListFolder(context.Observer.TreeFolderPath());
    RenameListModel& list = context.RenameList;
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.Row(i).EntryMark)
            continue;
        const QString& target = context.Output[i];
        TDateTime date = list.Row(i).Date;
        LastAccessTimeOf(target, date);
        list.SetNameAndDate(i, NameOfPath(target), date);
    }
    for (int i = 0; i < list.Count(); ++i)
        if (list.Row(i).EntryMark)
            list.SetSourcePath(i, context.Output[i]);
}
} // namespace

void RunRenameMode(RunContext& context)
{
    const int n = static_cast<int>(context.Output.size());
    context.Observer.SetProgressMaximum(n);
    std::unique_ptr<FolderHandle> folder;
    for (int i = 0; i < n; ++i) {
        context.Observer.SetProgressPosition(i);
        try {
            RenameEntry(context, i, folder);
        } catch (const PlatformError&) {
            // Entries from here on were not renamed; the ones before were.
            for (int j = i; j < context.RenameList.Count(); ++j)
                context.RenameList.SetMark(j, false);
            UpdateLists(context);
            throw;
        }
    }
    context.Observer.SetProgressPosition(n);
    UpdateLists(context);
}
