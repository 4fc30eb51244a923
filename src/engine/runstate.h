#pragma once

#include "engine/runrecorder.h"
#include "engine/runwork.h"

#include <utility>
#include <vector>

// One run under way: what it was given, where it reports, and what it has
// done so far. ExecuteRun makes it once the preview is built and every mark
// is set, and hands it to one of the two modes.
struct RunState {
    const RunInput& Input;
    WorkReporter& Reporter;
    RunOutcome& Outcome;
    RunRecorder& Recorder; // the journal, the Trash and the flush to disk
    // Per companion: refused before the run, so that the modes pass it by.
    std::vector<bool> CompanionRefused {};
    // Rename mode: by step index, the temporary name (a path) a file passes
    // through on the way to its new name; empty for a file that goes straight.
    std::vector<QString> Temps {};

    int Count() const { return Outcome.Total; }
    const FileRow& Entry(int i) const { return Input.Queue[static_cast<size_t>(i)]; }
    const QString& Target(int i) const { return Outcome.Output[i]; }
    bool Marked(int i) const { return Outcome.Marks[static_cast<size_t>(i)]; }

    // Files failed so far per reason (an errno value, 0 when none was
    // known), in the order the reasons first came up.
    std::vector<std::pair<int, int>> FailedFiles = {};

    // Logs the line and clears the entry's mark: refused before its file was
    // touched, or failed while it was (`error`: the errno of the failing call).
    void Refuse(int i, const QString& line);
    void Fail(int i, const QString& line, int error);

    // The companions of entry i (Outcome.Companions, which are in entry order).
    std::pair<int, int> CompanionsOf(int i) const;
    const Companion& CompanionAt(int c) const { return Outcome.Companions[static_cast<size_t>(c)]; }
    bool CompanionLeft(int c) const
    {
        return static_cast<size_t>(c) < CompanionRefused.size() && CompanionRefused[static_cast<size_t>(c)];
    }
    // A companion's step; its index follows the entries'.
    EntryStep CompanionStep(int c) const;
    // Logs a companion's refusal or failure and counts it.
    void RefuseCompanion(const QString& line);
    void FailCompanion(const QString& line, int error);
    // Asked before entry i: false, with the run marked cancelled, once the
    // user has asked to stop.
    bool GoOn(int i);
    // The run ends before entry `from`: the entries from there on were not
    // touched, so their marks are cleared; logs one line per reason files
    // failed for ("Failed: " + reason + " (N files)"), then the cancel line
    // when cancelled.
    void StopAt(int from);
    // The same for a run that took its entries in this order: it ends
    // before position `from`.
    void StopAt(int from, const std::vector<int>& order);
    // The per-entry hooks.
    EntryStep Step(int i) const;
    const QString& TempOf(int step) const;
    // The journal's plan: the marked entries, each with its companions, in
    // entry order or in the order the run takes them, so that undo can go
    // back against it.
    void Planned();
    void Planned(const std::vector<int>& order);
    void Before(int i) const;
    void After(int i, EntryResult result);
    // The same by step, for a companion's too.
    void Before(const EntryStep& step) const;
    void After(const EntryStep& step, EntryResult result);
    // Lists the tree's folder again into the outcome.
    void Relist(const QString& folder);

private:
    // The end of StopAt, once the marks are cleared.
    void Close(int from);
};
