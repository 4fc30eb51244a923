/*
 * Carries out the plan of PlanRenameOrder on disk for a run whose files hold each other's new
 * names. Steps are numbered with entries first and then companions, and the same numbering indexes
 * the moves, aside_ and run.Temps. The constructor builds the entry order, its inverse positions_
 * and the temporary paths of the moves marked Through. MoveAside then renames those files to their
 * temporary paths and records the furthest order position it touched. While the entries run, GoOn,
 * NameOf, Arrived and GoBack track each file, and Settle returns whatever is still aside.
 */
#include "engine/renumbering.h"

#include "engine/renameorder.h"
#include "naming/pathtext.h"
#include "platform/fileops.h"

#include <algorithm>
#include <utility>

namespace {
// The moves of every file of the run: entries first, then the files that go
// along with them, by step index.
std::vector<FolderMove> MovesOf(const RunState& run)
{
    // A companion takes its folder from its entry's move, so entries must be pushed first.
    // companion.Entry is an entry step below n.
    const int n = run.Count();
    std::vector<FolderMove> moves;
    moves.reserve(static_cast<size_t>(n) + run.Outcome.Companions.size());
    for (int i = 0; i < n; ++i) {
        const FileRow& entry = run.Entry(i);
        // An entry the run leaves alone moves nowhere: its name stays taken.
        const QString newName = run.Marked(i) ? NewNameIn(run.Target(i), entry.Directory) : entry.Name;
        moves.push_back({ entry.Directory, entry.Name, newName, -1 });
    }
    for (int c = 0; c < static_cast<int>(run.Outcome.Companions.size()); ++c) {
        const Companion& companion = run.CompanionAt(c);
        const FolderMove& entry = moves[static_cast<size_t>(companion.Entry)];
        moves.push_back({ entry.Folder, NameOfPath(companion.Source),
            NewNameIn(companion.Target, entry.Folder), companion.Entry });
    }
    return moves;
}
} // namespace

Renumbering::Renumbering(RunState& run)
    : run_(run)
{
    const std::vector<FolderMove> moves = MovesOf(run);
    RenameOrder order = PlanRenameOrder(moves);
    order_ = std::move(order.Entries);
    // positions_ inverts order_: order_ {2,0,1} gives positions_ {1,2,0}.
    positions_.resize(order_.size());
    for (size_t p = 0; p < order_.size(); ++p)
        positions_[static_cast<size_t>(order_[p])] = static_cast<int>(p);
    const std::vector<bool>& through = order.Through;
    aside_.resize(moves.size());
    // When no move goes through a temporary name, run.Temps is left as it is and nothing is named.
    if (std::find(through.cbegin(), through.cend(), true) == through.cend())
        return;
    // Each temporary name holds the run id and the step index, so two steps never share a
    // temporary name within a run.
    const QString prefix = QStringLiteral(".zanvero-renumber-") + run.Recorder.RunId() + u'-';
    run.Temps.resize(moves.size());
    for (size_t s = 0; s < moves.size(); ++s)
        if (through[s])
            run.Temps[s] = moves[s].Folder + prefix + QString::number(s);
}

EntryStep Renumbering::StepAt(int s) const
{
    const int n = run_.Count();
    // With n = 5 entries, step 7 is companion 2.
    return s < n ? run_.Step(s) : run_.CompanionStep(s - n);
}

int Renumbering::EntryOf(int s) const
{
    const int n = run_.Count();
    return s < n ? s : run_.CompanionAt(s - n).Entry;
}

void Renumbering::MoveAside(std::unique_ptr<FolderHandle>& folder)
{
    for (int s = 0; s < static_cast<int>(run_.Temps.size()); ++s) {
        const QString& temp = run_.Temps[static_cast<size_t>(s)];
        if (temp.isEmpty())
            continue;
        const int entry = EntryOf(s);
        const QString& directory = run_.Entry(entry).Directory;
        // The moves follow each other at once: a folder is opened when the
        // folder changes, not asked after again for each file.
        if (!folder || folder->Folder() != directory) {
            folder.reset();
            folder = std::make_unique<FolderHandle>(directory);
        }
        // When the move fails, aside_ stays false. NameOf then keeps the real name, and the file
        // goes straight to its new name on its entry's turn.
        if (!folder->RenameNoReplace(NameOfPath(StepAt(s).Source), NameOfPath(temp)))
            continue;
        aside_[static_cast<size_t>(s)] = true;
        lastAside_ = std::max(lastAside_, positions_[static_cast<size_t>(entry)]);
    }
    // The journal is told once the loop ends, even when no file actually moved.
    if (!run_.Temps.empty())
        run_.Recorder.MovedAside();
}

bool Renumbering::GoOn(int position)
{
    // Up to the last entry with a file aside, the run's cancel is not consulted and only progress
    // is reported. This keeps every temporary name resolved before a stop.
    if (position > lastAside_)
        return run_.GoOn(position);
    run_.Reporter.Progress(WorkPhase::Files, position, run_.Count());
    return true;
}

QString Renumbering::NameOf(int step, const QString& name) const
{
    return aside_[static_cast<size_t>(step)] ? NameOfPath(run_.Temps[static_cast<size_t>(step)]) : name;
}

void Renumbering::Arrived(int step)
{
    aside_[static_cast<size_t>(step)] = false;
}

void Renumbering::GoBack(int step)
{
    if (!aside_[static_cast<size_t>(step)])
        return;
    const QString& temp = run_.Temps[static_cast<size_t>(step)];
    const QString source = StepAt(step).Source;
    // The old name may have been taken meanwhile. In that case the file stays in its temporary
    // name and gets a log line.
    if (MoveNoReplace(temp, source)) {
        aside_[static_cast<size_t>(step)] = false;
        return;
    }
    // Undo finds it there by the journal.
    run_.Reporter.Log(QStringLiteral("Rename failed:") + NameOfPath(temp) + QStringLiteral(" To ") + source
        + QStringLiteral("Path: ") + temp.left(temp.lastIndexOf(u'/') + 1));
    // Cleared even on failure, so Settle does not try this file again.
    aside_[static_cast<size_t>(step)] = false;
}

void Renumbering::Settle()
{
    // Steps not aside return at once, so calling Settle twice is harmless.
    for (size_t s = 0; s < aside_.size(); ++s)
        GoBack(static_cast<int>(s));
}
