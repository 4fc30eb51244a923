#include "engine/sidecars.h"

#include "naming/shotname.h"
#include "platform/filesearch.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
constexpr std::uint32_t PassedOver = HiddenAttribute | SystemAttribute | VolumeAttribute | DirectoryAttribute;
const QString SidecarExt = QStringLiteral(".xmp");

QString Folded(const QString& folder, const QString& name)
{
    return (folder + name).toCaseFolded();
}

// The entries of each shot's folder and base, and of each entry's own path.
struct QueuedNames {
    QHash<QString, int> ShotOfKey;   // folded folder + base -> shot
    QHash<QString, int> EntryOfPath; // folded path -> entry
    QSet<QString> Paths;             // exact paths of the queue
    QStringList Folders;             // each folder once, in entry order
};

QueuedNames NamesOf(const std::vector<FileRow>& entries, const ShotPlan& plan)
{
    QueuedNames names;
    QSet<QString> seenFolders;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const FileRow& entry = entries[static_cast<size_t>(i)];
        const QString folder = entry.Directory.Text();
        names.ShotOfKey.insert(Folded(folder, ShotBaseOf(entry.Name)), plan.ShotOf[static_cast<size_t>(i)]);
        const QString path = Folded(folder, entry.Name);
        if (!names.EntryOfPath.contains(path))
            names.EntryOfPath.insert(path, i);
        names.Paths.insert(folder + entry.Name);
        if (!seenFolders.contains(folder)) {
            seenFolders.insert(folder);
            names.Folders.append(folder);
        }
    }
    return names;
}

// Its last extension is "xmp", any case, after a name.
bool IsSidecarName(const QString& name)
{
    return name.size() > SidecarExt.size() && name.endsWith(SidecarExt, Qt::CaseInsensitive);
}

// The entry a sidecar of the folder follows, or -1 when it belongs to no queued shot.
int EntryOfSidecar(const QueuedNames& names, const ShotPlan& plan, const QString& folder, const QString& name)
{
    const auto shot = names.ShotOfKey.constFind(Folded(folder, ShotBaseOf(name)));
    if (shot == names.ShotOfKey.cend())
        return -1;
    const auto named = names.EntryOfPath.constFind(Folded(folder, name.chopped(SidecarExt.size())));
    if (named != names.EntryOfPath.cend() && plan.ShotOf[static_cast<size_t>(*named)] == *shot)
        return *named;
    return plan.Members[static_cast<size_t>(*shot)].front();
}
} // namespace

std::vector<Companion> FindSidecars(const std::vector<FileRow>& entries, const ShotPlan& plan)
{
    const QueuedNames names = NamesOf(entries, plan);
    std::vector<Companion> found;
    for (const QString& folder : names.Folders) {
        FolderSearch search(folder, QStringLiteral("*") + SidecarExt, PassedOver);
        FolderEntry file;
        while (search.Next(file)) {
            if (!IsSidecarName(file.Name) || names.Paths.contains(folder + file.Name))
                continue;
            const int entry = EntryOfSidecar(names, plan, folder, file.Name);
            if (entry >= 0)
                found.push_back({entry, folder + file.Name, {}});
        }
    }
    std::sort(found.begin(), found.end(), [](const Companion& a, const Companion& b) {
        return a.Entry != b.Entry ? a.Entry < b.Entry : a.Source < b.Source;
    });
    return found;
}
