#include "engine/renameorder.h"

#include "platform/fileops.h"
#include "platform/namerules.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <sys/stat.h>
#include <utility>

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

    // The move that takes the name move h's file holds, or -1.
    int MoverOf(size_t h) const { return targets.value(sourceKeys[h], -1); }
    // The entry a move belongs to; an entry's files move in index order.
    int EntryOf(size_t m) const { return Moves[m].Entry >= 0 ? Moves[m].Entry : static_cast<int>(m); }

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

// Entry `waiter` waits for entry `holder`: a file of the holder has a new
// name of the waiter's.
struct Wait {
    int Waiter;
    int Holder;
    size_t Move; // the holder's file in the way
};

// By entry, the ring of entries it belongs to (strongly connected
// components, numbered as they close). Iterative: a shift of 100,000 files
// is one chain that deep.
std::vector<int> Rings(const std::vector<std::vector<int>>& waitsFor)
{
    const int n = static_cast<int>(waitsFor.size());
    std::vector<int> index(static_cast<size_t>(n), -1);
    std::vector<int> low(static_cast<size_t>(n));
    std::vector<int> ring(static_cast<size_t>(n), -1);
    std::vector<bool> open(static_cast<size_t>(n));
    std::vector<int> stack;
    std::vector<std::pair<int, size_t>> calls;
    int next = 0;
    int rings = 0;
    const auto enter = [&](int v) {
        index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = next++;
        stack.push_back(v);
        open[static_cast<size_t>(v)] = true;
        calls.emplace_back(v, 0);
    };
    for (int root = 0; root < n; ++root) {
        if (index[static_cast<size_t>(root)] >= 0)
            continue;
        enter(root);
        while (!calls.empty()) {
            const auto [v, k] = calls.back();
            const std::vector<int>& holders = waitsFor[static_cast<size_t>(v)];
            if (k < holders.size()) {
                ++calls.back().second;
                const int w = holders[k];
                if (index[static_cast<size_t>(w)] < 0)
                    enter(w);
                else if (open[static_cast<size_t>(w)])
                    low[static_cast<size_t>(v)] = std::min(low[static_cast<size_t>(v)], index[static_cast<size_t>(w)]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty()) {
                const size_t u = static_cast<size_t>(calls.back().first);
                low[u] = std::min(low[u], low[static_cast<size_t>(v)]);
            }
            if (low[static_cast<size_t>(v)] != index[static_cast<size_t>(v)])
                continue;
            int w = -1;
            do {
                w = stack.back();
                stack.pop_back();
                open[static_cast<size_t>(w)] = false;
                ring[static_cast<size_t>(w)] = rings;
            } while (w != v);
            ++rings;
        }
    }
    return ring;
}

// Every entry after the entries it waits for, the rest in the order of
// `roots`.
std::vector<int> WaitersLast(const std::vector<std::vector<int>>& waitsFor, const std::vector<int>& roots)
{
    const int n = static_cast<int>(waitsFor.size());
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    std::vector<bool> seen(static_cast<size_t>(n));
    std::vector<std::pair<int, size_t>> calls;
    for (const int root : roots) {
        if (seen[static_cast<size_t>(root)])
            continue;
        seen[static_cast<size_t>(root)] = true;
        calls.emplace_back(root, 0);
        while (!calls.empty()) {
            const auto [v, k] = calls.back();
            const std::vector<int>& holders = waitsFor[static_cast<size_t>(v)];
            if (k == holders.size()) {
                order.push_back(v);
                calls.pop_back();
                continue;
            }
            ++calls.back().second;
            const int w = holders[k];
            if (!seen[static_cast<size_t>(w)]) {
                seen[static_cast<size_t>(w)] = true;
                calls.emplace_back(w, 0);
            }
        }
    }
    return order;
}

std::vector<int> EntryOrder(int entries)
{
    std::vector<int> order(static_cast<size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    return order;
}
} // namespace

RenameOrder PlanRenameOrder(const std::vector<FolderMove>& moves)
{
    const int entries = static_cast<int>(std::count_if(
        moves.cbegin(), moves.cend(), [](const FolderMove& move) { return move.Entry < 0; }));
    RenameOrder order { std::vector<bool>(moves.size()), {} };
    Plan plan(moves);
    if (std::find(plan.Holds.cbegin(), plan.Holds.cend(), true) == plan.Holds.cend()) {
        order.Entries = EntryOrder(entries);
        return order;
    }
    plan.LookForStrangers();
    plan.Spread();
    std::vector<Wait> waits;
    for (size_t h = 0; h < moves.size(); ++h) {
        if (!plan.Holds[h] || plan.Stays[h])
            continue;
        const int mover = plan.MoverOf(h);
        if (plan.Stays[static_cast<size_t>(mover)])
            continue;
        const int waiter = plan.EntryOf(static_cast<size_t>(mover));
        const int holder = plan.EntryOf(h);
        if (waiter != holder)
            waits.push_back({ waiter, holder, h });
        else if (static_cast<int>(h) > mover) // its own entry's file gets there first
            order.Through[h] = true;
    }
    std::vector<std::vector<int>> waitsFor(static_cast<size_t>(entries));
    for (const Wait& wait : waits)
        waitsFor[static_cast<size_t>(wait.Waiter)].push_back(wait.Holder);
    const std::vector<int> ring = Rings(waitsFor);
    for (auto& holders : waitsFor)
        holders.clear();
    for (const Wait& wait : waits) {
        if (ring[static_cast<size_t>(wait.Waiter)] == ring[static_cast<size_t>(wait.Holder)])
            order.Through[wait.Move] = true; // its temporary name frees the name inside the ring
        else
            waitsFor[static_cast<size_t>(wait.Waiter)].push_back(wait.Holder);
    }
    // The rings first: a cancel waits until no file is left in a temporary name.
    std::vector<int> roots;
    roots.reserve(static_cast<size_t>(entries));
    for (size_t m = 0; m < moves.size(); ++m)
        if (order.Through[m])
            roots.push_back(plan.EntryOf(m));
    const std::vector<int> all = EntryOrder(entries);
    roots.insert(roots.end(), all.cbegin(), all.cend());
    order.Entries = WaitersLast(waitsFor, roots);
    return order;
}
