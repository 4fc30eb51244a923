#include "engine/targetcheck.h"

#include "platform/namerules.h"

#include "engine/runmodes.h"

#include <QHash>
#include <QSet>

namespace {

// The rules of each folder, asked once.
class FolderRules {
public:
    const NameRules& Of(const QString& folder)
    {
        auto found = rules_.constFind(folder);
        if (found == rules_.cend())
            found = rules_.insert(folder, NameRulesOf(folder));
        return found.value();
    }

private:
    QHash<QString, NameRules> rules_;
};

// The text under which a file system keeps a name: the Windows ones ignore letter case.
QString FileKey(const TargetName& name, const NameRules& rules)
{
    return name.Folder + (rules.WindowsNames ? name.Name.toCaseFolded() : name.Name);
}
} // namespace

QStringList TargetRefusals(const std::vector<TargetName>& names)
{
    FolderRules folders;
    QSet<QString> given;
    given.reserve(static_cast<qsizetype>(names.size()));
    QStringList refusals;
    refusals.reserve(static_cast<qsizetype>(names.size()));
    for (const TargetName& name : names) {
        const NameRules& rules = folders.Of(name.Folder);
        QString refusal = NameRefusal(name.Name, rules);
        if (refusal.isEmpty()) {
            const qsizetype before = given.size();
            given.insert(FileKey(name, rules));
            if (given.size() == before)
                refusal = SameTargetReason();
        }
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
    return QStringLiteral("Rename refused:") + source + QStringLiteral(" To ") + target + QStringLiteral(": ")
        + reason;
}

std::vector<TargetName> ShownTargetNames(const std::vector<FileRow>& rows, const QStringList& output,
    const std::vector<Companion>& companions, const NamingOptions& options)
{
    std::vector<TargetName> names;
    names.reserve(static_cast<size_t>(output.size()) + companions.size());
    auto companion = companions.begin();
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
