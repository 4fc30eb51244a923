#include "engine/runmodes.h"

#include "engine/targetcheck.h"
#include "platform/fileops.h"

void RefuseUnfitTargets(RunState& run)
{
    const std::vector<TargetName> names
        = ShownTargetNames(run.Input.Queue, run.Outcome.Output, run.Outcome.Companions, run.Input.Options);
    const QStringList refusals = TargetRefusals(names);
    run.CompanionRefused.assign(run.Outcome.Companions.size(), false);
    qsizetype line = 0;
    int c = 0;
    for (int i = 0; i < run.Count(); ++i) {
        const QString& refusal = refusals[line];
        if (!refusal.isEmpty() && IsOneFileName(names[static_cast<size_t>(line)].Name))
            run.Refuse(i, RefusedTargetLine(run.Entry(i).SourcePath(), run.Target(i), refusal));
        ++line;
        // The companions of a refused entry stay where they are anyway.
        const bool entryGoes = run.Marked(i);
        for (const int last = run.CompanionsOf(i).second; c < last; ++c, ++line) {
            const QString& companionRefusal = refusals[line];
            if (!entryGoes || companionRefusal.isEmpty() || !IsOneFileName(names[static_cast<size_t>(line)].Name))
                continue;
            run.CompanionRefused[static_cast<size_t>(c)] = true;
            const Companion& companion = run.CompanionAt(c);
            run.RefuseCompanion(RefusedTargetLine(companion.Source, companion.Target, companionRefusal));
        }
    }
}
