/*
 * RunState's helpers are what the two run modes call around each entry. GoOn reports progress and
 * checks for a cancel; Before and After count each result and pass it to the recorder and the
 * hooks; Refuse and Fail drop an entry and tally failures per errno. Planned builds the journal's
 * plan from the marked entries and their companions before any file is touched. StopAt clears the
 * marks of the entries not reached and then closes the run: it logs the tallies, finishes the
 * recorder, and moves the files not known to be on disk from handled to unsaved.
 */
#include "engine/runstate.h"

#include "catalogue/folderscan.h"
#include "catalogue/foldertreescan.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
// Logs the line and clears the entry's mark; an entry dropped for two
// reasons counts once.
void Drop(RunState& run, int i, const QString& line, int& count)
{
    run.Reporter.Log(line);
    std::vector<bool>::reference mark = run.Outcome.Marks[static_cast<size_t>(i)];
    // Counted only when the mark was still set: a second drop of the same entry finds it cleared
    // and adds nothing.
    count += mark ? 1 : 0;
    mark = false;
}

void CountFailure(std::vector<std::pair<int, int>>& failed, int error)
{
    // A linear search keeps the reasons in the order they first came up: errors 13, 2, 13 give
    // {(13, 2), (2, 1)}.
    const auto same = [error](const std::pair<int, int>& reason) { return reason.first == error; };
    const auto found = std::find_if(failed.begin(), failed.end(), same);
    if (found != failed.end())
        ++found->second;
    else
        failed.emplace_back(error, 1);
}

QString FailedFilesLine(int error, int files)
{
    // Error 0 gives "Failed: reason unknown (1 file)"; any other error uses the system's text for
    // it.
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("reason unknown");
    return QStringLiteral("Failed: ") + reason
        + (files == 1 ? QStringLiteral(" (1 file)") : QStringLiteral(" (%1 files)").arg(files));
}
} // namespace

void RunState::Refuse(int i, const QString& line)
{
    Drop(*this, i, line, Outcome.Files.Refused);
}

void RunState::Fail(int i, const QString& line, int error)
{
    const int before = Outcome.Files.Failed;
    Drop(*this, i, line, Outcome.Files.Failed);
    // The reason is tallied only when Drop counted the entry, so the per-reason counts add up to
    // Outcome.Files.Failed.
    if (Outcome.Files.Failed != before)
        CountFailure(FailedFiles, error);
}

std::pair<int, int> RunState::CompanionsOf(int i) const
{
    const std::vector<Companion>& all = Outcome.Companions;
    const auto byEntry = [](const Companion& companion, int entry) { return companion.Entry < entry; };
    // A binary search, which needs Companions sorted by Entry; it returns the half-open range, so
    // entries {0, 2, 2, 5} with i = 2 give {1, 3}.
    const auto first = std::lower_bound(all.begin(), all.end(), i, byEntry);
    const auto last = std::lower_bound(first, all.end(), i + 1, byEntry);
    return {static_cast<int>(first - all.begin()), static_cast<int>(last - all.begin())};
}

EntryStep RunState::CompanionStep(int c) const
{
    // Companion c takes step index Count() + c, so its temporary name sits in Temps after every
    // entry's.
    return EntryStep {Count() + c, CompanionAt(c).Source, CompanionAt(c).Target, TempOf(Count() + c)};
}

void RunState::RefuseCompanion(const QString& line)
{
    Reporter.Log(line);
    // A companion has no mark to clear, so each call counts it.
    ++Outcome.Files.Refused;
}

void RunState::FailCompanion(const QString& line, int error)
{
    Reporter.Log(line);
    ++Outcome.Files.Failed;
    CountFailure(FailedFiles, error);
}

bool RunState::GoOn(int i)
{
    // Progress is reported before the cancel check, so a cancelled run still shows where it
    // stopped.
    Reporter.Progress(WorkPhase::Files, i, Count());
    if (!Reporter.CancelRequested())
        return true;
    Outcome.Cancelled = true;
    return false;
}

void RunState::StopAt(int from)
{
    for (int j = from; j < Count(); ++j)
        Outcome.Marks[static_cast<size_t>(j)] = false;
    Close(from);
}

void RunState::StopAt(int from, const std::vector<int>& order)
{
    // Positions from `from` onward are mapped through order to entry indices before their marks
    // are cleared.
    for (size_t p = static_cast<size_t>(from); p < order.size(); ++p)
        Outcome.Marks[static_cast<size_t>(order[p])] = false;
    Close(from);
}

void RunState::Close(int from)
{
    // Done is `from` as given: a position in the order for a run that took its entries in an
    // order.
    Outcome.Done = from;
    for (const auto& [error, files] : FailedFiles)
        Reporter.Log(FailedFilesLine(error, files));
    if (Outcome.Cancelled)
        Reporter.Log(CancelledLine(from, Count()));
    // The recorder finishes after the log lines, and its files not known to be on disk move from
    // Handled to Unsaved.
    const int unsaved = Recorder.Finish();
    Outcome.Files.Handled -= unsaved;
    Outcome.Files.Unsaved += unsaved;
    if (Input.Hooks.Ended)
        Input.Hooks.Ended();
}

EntryStep RunState::Step(int i) const
{
    return EntryStep {i, Entry(i).SourcePath(), Target(i), TempOf(i)};
}

const QString& RunState::TempOf(int step) const
{
    static const QString none;
    // A step index past Temps, as in copy mode where Temps is empty, gets a shared empty string.
    return step < static_cast<int>(Temps.size()) ? Temps[static_cast<size_t>(step)] : none;
}

void RunState::Planned()
{
    std::vector<int> order(static_cast<size_t>(Count()));
    // The identity order 0, 1, …, Count() - 1.
    std::iota(order.begin(), order.end(), 0);
    Planned(order);
}

void RunState::Planned(const std::vector<int>& order)
{
    std::vector<EntryStep> plan;
    for (const int i : order) {
        // An unmarked entry is left out of the plan, and its companions with it.
        if (!Marked(i))
            continue;
        plan.push_back(Step(i));
        const auto [first, last] = CompanionsOf(i);
        for (int c = first; c < last; ++c)
            if (!CompanionLeft(c))
                plan.push_back(CompanionStep(c));
    }
    // The journal gets the plan before the hook, so the plan is on disk before anything else sees
    // it.
    Recorder.Planned(plan);
    if (Input.Hooks.Planned)
        Input.Hooks.Planned(plan);
}

void RunState::Before(int i) const
{
    Before(Step(i));
}

void RunState::Before(const EntryStep& step) const
{
    if (Input.Hooks.Before)
        Input.Hooks.Before(step);
}

void RunState::After(int i, EntryResult result)
{
    After(Step(i), result);
}

void RunState::After(const EntryStep& step, EntryResult result)
{
    // Only Done counts as handled and only AlreadyThere as already there; any other result adds to
    // neither.
    Outcome.Files.Handled += result == EntryResult::Done ? 1 : 0;
    Outcome.Files.AlreadyThere += result == EntryResult::AlreadyThere ? 1 : 0;
    Recorder.After(step, result);
    if (Input.Hooks.After)
        Input.Hooks.After(step, result);
}

void RunState::Relist(const QString& folder)
{
    Outcome.Relisted = true;
    Outcome.ListedFolder = folder;
    if (!Input.Subfolders) {
        ScanFolder(folder, Input.Filter, Outcome.Listing);
        return;
    }
    // The listing that showed the folders it cannot read has logged them already.
    QStringList unreadable;
    ScanFolderTree(folder, Input.Filter, Outcome.Listing, unreadable);
}
