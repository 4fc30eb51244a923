#include "engine/runmodes.h"

#include "catalogue/folderscan.h"

void RunState::Refuse(int i, const QString& line)
{
    Reporter.Log(line);
    Outcome.Marks[static_cast<size_t>(i)] = false;
}

bool RunState::GoOn(int i)
{
    Reporter.Progress(WorkPhase::Files, i, Count());
    if (!Reporter.CancelRequested())
        return true;
    Outcome.Cancelled = true;
    return false;
}

void RunState::StopAt(int from)
{
    Outcome.Done = from;
    for (int j = from; j < Count(); ++j)
        Outcome.Marks[static_cast<size_t>(j)] = false;
    if (Outcome.Cancelled)
        Reporter.Log(CancelledLine(from, Count()));
    Recorder.Finish();
    if (Input.Hooks.Ended)
        Input.Hooks.Ended();
}

EntryStep RunState::Step(int i) const
{
    return EntryStep {i, Entry(i).SourcePath(), Target(i)};
}

void RunState::Planned()
{
    std::vector<EntryStep> plan;
    for (int i = 0; i < Count(); ++i)
        if (Marked(i))
            plan.push_back(Step(i));
    Recorder.Planned(plan);
    if (Input.Hooks.Planned)
        Input.Hooks.Planned(plan);
}

void RunState::Before(int i) const
{
    if (Input.Hooks.Before)
        Input.Hooks.Before(Step(i));
}

void RunState::After(int i, EntryResult result) const
{
    Recorder.After(Step(i), result);
    if (Input.Hooks.After)
        Input.Hooks.After(Step(i), result);
}

void RunState::Relist(const QString& folder)
{
    Outcome.Relisted = true;
    Outcome.ListedFolder = folder;
    ScanFolder(folder, Input.Filter, Outcome.Listing);
}
