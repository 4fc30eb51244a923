/*
 * Decides, for each new name a run would give, whether its folder's file system can hold it and
 * whether an earlier name of the run already claims the same file. TargetRefusals walks the names
 * in order through Folders, which keeps each folder's NameRules and the names given there. The
 * first claim wins, and later ones get SameTargetReason. ShownTargetNames and ShownSources lay out
 * targets and sources in the window's order, each entry followed by its companions, so their
 * indexes line up with the refusals. Companions must come sorted by entry for that walk.
 */
#include "engine/targetcheck.h"

#include "engine/runwork.h"
#include "platform/namerules.h"

#include <QHash>
#include <QSet>

namespace {
// A folder's rules and the names given in it so far.
struct FolderNames {
    NameRules Rules;
    QSet<QString> Given;

    // False when the name, or one the file system takes for it, is given already.
    bool Give(const QString& name)
    {
        const qsizetype before = Given.size();
        // Under Windows rules "IMG.JPG" and "img.jpg" fold to one key. An insert that leaves the
        // set's size unchanged means the name was already given.
        Given.insert(Rules.WindowsNames ? name.toCaseFolded() : name); // they ignore letter case
        return Given.size() != before;
    }
};

// Each folder's names, its rules asked once. Names come folder by folder
// as a rule: the last folder is found again without a lookup.
class Folders {
public:
    explicit Folders(qsizetype expected)
        : expected_(expected)
    {
    }

    FolderNames& Of(const QString& folder)
    {
        // Consecutive names in one folder skip the hash lookup. The folder text is compared
        // exactly, as in the hash key.
        if (last_ && lastPath_ == folder)
            return *last_;
        auto found = folders_.find(folder);
        if (found == folders_.end()) {
            found = folders_.insert(folder, FolderNames { NameRulesOf(folder), {} });
            // Only the first folder reserves room, sized for every name of the run.
            if (folders_.size() == 1) // most runs give all their names in one folder
                found->Given.reserve(expected_);
        }
        lastPath_ = folder;
        last_ = &found.value();
        return *last_;
    }

private:
    qsizetype expected_;
    QHash<QString, FolderNames> folders_;
    QString lastPath_;
    FolderNames* last_ = nullptr;
};
} // namespace

QStringList TargetRefusals(const std::vector<TargetName>& names)
{
    Folders folders(static_cast<qsizetype>(names.size()));
    QStringList refusals;
    refusals.reserve(static_cast<qsizetype>(names.size()));
    for (const TargetName& name : names) {
        FolderNames& folder = folders.Of(name.Folder);
        QString refusal = NameRefusal(name.Name, folder.Rules);
        // Give is only called for names that pass NameRefusal, so a name refused by its folder's
        // rules never claims the name from a later file.
        if (refusal.isEmpty() && !folder.Give(name.Name))
            refusal = SameTargetReason();
        refusals.append(refusal);
    }
    return refusals;
}

QString SameTargetReason()
{
    return QStringLiteral("another file of this run gets the same name");
}

QString RefusedTargetLine(const QString& source, const QString& target, const QString& reason)
{
    // For example, "Rename refused:/a/x.jpg To /a/y.jpg: " followed by the reason.
    return QStringLiteral("Rename refused:") + source + QStringLiteral(" To ") + target + QStringLiteral(": ")
        + reason;
}

std::vector<TargetName> ShownTargetNames(const std::vector<FileRow>& rows, const QStringList& output,
    const std::vector<Companion>& companions, const NamingOptions& options)
{
    std::vector<TargetName> names;
    names.reserve(static_cast<size_t>(output.size()) + companions.size());
    // Companions must be sorted by Entry; the iterator only moves forward while its Entry equals
    // the current index.
    auto companion = companions.begin();
    // The loop follows output, which can be shorter than rows when the preview stopped at a
    // failing entry.
    for (int i = 0; i < output.size(); ++i) {
        const FileRow& entry = rows[static_cast<size_t>(i)];
        const QString& base
            = options.Mode == RenameMode::CopyToOutput ? options.OutputDir : entry.Directory.Text();
        names.push_back({ base, NewNameIn(output[i], base) });
        for (; companion != companions.end() && companion->Entry == i; ++companion)
            names.push_back({ base, NewNameIn(companion->Target, base) });
    }
    return names;
}

QStringList ShownSources(const std::vector<FileRow>& rows, const std::vector<Companion>& companions)
{
    QStringList sources;
    sources.reserve(static_cast<qsizetype>(rows.size() + companions.size()));
    auto companion = companions.begin();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        sources.append(rows[static_cast<size_t>(i)].SourcePath());
        for (; companion != companions.end() && companion->Entry == i; ++companion)
            sources.append(companion->Source);
    }
    return sources;
}
