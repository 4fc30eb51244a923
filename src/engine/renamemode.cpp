#include "engine/runmodes.h"

#include "catalogue/fileinfo.h"
#include "catalogue/renamelist.h"
#include "engine/errorlog.h"
#include "naming/pathtext.h"
#include "platform/datetime.h"
#include "platform/fileops.h"
#include "platform/platformerror.h"

#include <QHash>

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
    if (folder->HoldsFile(newName))
        return Refuse(context, i, QStringLiteral("Rename failed:") + target + QStringLiteral(" existed "));
    if (!folder->RenameNoReplace(entry.Name, newName))
        Refuse(context, i, FailedLine(entry, target));
}

// The access times of the files just listed again, by name. The listing
// read each file's status a moment ago; asking again for every renamed file
// would double the queries of a large run.
class ListedTimes {
public:
    ListedTimes(const FileListModel& folderList, const RenameListModel& renamed)
    {
        const std::vector<FileRow>& rows = folderList.Rows();
        if (rows.empty())
            return;
        folder_ = rows.front().Directory;
        qsizetype inFolder = 0;
        for (const FileRow& entry : renamed.Rows())
            inFolder += entry.EntryMark && entry.Directory == folder_;
        // Indexing costs far less per row than a query, but not nothing.
        if (inFolder * 16 < static_cast<qsizetype>(rows.size()))
            return;
        times_.reserve(static_cast<qsizetype>(rows.size()));
        for (const FileRow& row : rows)
            times_.insert(row.Name, row.Date);
    }

    // The access time of the entry's file under its new name.
    void Read(const FileRow& entry, const QString& target, const QString& newName, TDateTime& time) const
    {
        const auto found = entry.Directory == folder_ ? times_.constFind(newName) : times_.cend();
        if (found != times_.cend())
            time = found.value();
        else
            LastAccessTimeOf(target, time);
    }

private:
    SharedText folder_;
    QHash<QString, TDateTime> times_;
};

// Lists the tree's folder again and gives each renamed entry its new name,
// date and path.
void UpdateLists(RunContext& context)
{
    context.Observer.ListFolder(context.Observer.TreeFolderPath());
    RenameListModel& list = context.RenameList;
    const ListedTimes listed(context.FolderList, list);
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.Row(i).EntryMark)
            continue;
        const QString& target = context.Output[i];
        const QString newName = NameOfPath(target);
        TDateTime date = list.Row(i).Date;
        listed.Read(list.Row(i), target, newName, date);
        list.SetNameAndDate(i, newName, date);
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
