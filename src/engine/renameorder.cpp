#include "engine/renameorder.h"

#include "platform/fileops.h"
#include "platform/namerules.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {
// The name of a file as its folder tells it apart from the others.
class NameKeys {
public:
    QString Of(const QString& folder, const QString& name)
    {
        auto rules = ignoresCase_.constFind(folder);
        if (rules == ignoresCase_.cend())
            rules = ignoresCase_.insert(folder, NameRulesOf(folder).WindowsNames);
        return folder + (rules.value() ? name.toCaseFolded() : name);
    }

private:
    QHash<QString, bool> ignoresCase_;
};

bool Taken(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
}

struct Plan {
    explicit Plan(const std::vector<FolderMove>& moves)
        : Moves(moves)
        , Stays(moves.size())
        , Holds(moves.size())
    {
        NameKeys keys;
        const int n = static_cast<int>(moves.size());
        sources.reserve(n);
        targets.reserve(n);
        companions.resize(moves.size());
        for (int i = 0; i < n; ++i) {
            const FolderMove& move = moves[static_cast<size_t>(i)];
            sourceKeys.push_back(keys.Of(move.Folder, move.Name));
            sources.insert(sourceKeys.back(), i);
            const QString target = keys.Of(move.Folder, move.NewName);
            // Of two moves to one name the first may take it.
            if (!IsOneFileName(move.NewName) || move.NewName == move.Name || targets.contains(target))
                Stays[static_cast<size_t>(i)] = true;
            else
                targets.insert(target, i);
            targetKeys.push_back(target);
            if (move.Entry >= 0)
                companions[static_cast<size_t>(move.Entry)].push_back(i);
        }
        for (int i = 0; i < n; ++i) {
            const int mover = targets.value(sourceKeys[static_cast<size_t>(i)], -1);
            Holds[static_cast<size_t>(i)] = mover >= 0 && mover != i;
        }
    }

    // Moves whose new name a stranger's file may hold, and whose staying
    // matters: a holder, or an entry a holder goes along with.
    void LookForStrangers()
    {
        std::vector<bool> matters = Holds;
        for (size_t i = 0; i < Moves.size(); ++i)
            if (Holds[i] && Moves[i].Entry >= 0)
                matters[static_cast<size_t>(Moves[i].Entry)] = true;
        for (size_t i = 0; i < Moves.size(); ++i)
            if (matters[i] && !Stays[i] && !sources.contains(targetKeys[i])
                && Taken(Moves[i].Folder + Moves[i].NewName))
                Stays[i] = true;
    }

    // Whatever stays keeps the name its file has: the move to that name
    // stays as well, and so do the files going along with it.
    void Spread()
    {
        std::vector<int> work;
        for (size_t i = 0; i < Moves.size(); ++i)
            if (Stays[i])
                work.push_back(static_cast<int>(i));
        const auto stay = [&](int i) {
            if (i < 0 || Stays[static_cast<size_t>(i)])
                return;
            Stays[static_cast<size_t>(i)] = true;
            work.push_back(i);
        };
        while (!work.empty()) {
            const int i = work.back();
            work.pop_back();
            const int mover = targets.value(sourceKeys[static_cast<size_t>(i)], -1);
            if (mover != i)
                stay(mover);
            for (const int c : companions[static_cast<size_t>(i)])
                stay(c);
        }
    }

    const std::vector<FolderMove>& Moves;
    std::vector<bool> Stays;
    std::vector<bool> Holds; // its file holds another move's new name

private:
    std::vector<QString> sourceKeys;
    std::vector<QString> targetKeys;
    QHash<QString, int> sources;
    QHash<QString, int> targets;
    std::vector<std::vector<int>> companions;
};
} // namespace

std::vector<bool> MovesThroughTemporaryNames(const std::vector<FolderMove>& moves)
{
    Plan plan(moves);
    std::vector<bool> through(moves.size());
    if (std::find(plan.Holds.cbegin(), plan.Holds.cend(), true) == plan.Holds.cend())
        return through;
    plan.LookForStrangers();
    plan.Spread();
    for (size_t i = 0; i < moves.size(); ++i)
        through[i] = plan.Holds[i] && !plan.Stays[i];
    return through;
}
