#include "engine/targetrefusals.h"

#include "engine/runstate.h"
#include "engine/targetcheck.h"
#include "platform/fileops.h"

namespace {
// A target still in the run: an entry's (Companion < 0) or a companion's.
struct HeldTarget {
    int Entry = 0;
    int Companion = -1;
    QString Source;
    QString Target;
};

bool InPlace(const RunState& run)
{
    return run.Input.Options.Mode == RenameMode::RenameInPlace;
}

// The targets of the entries still marked and of their companions, in the order of the run.
std::vector<HeldTarget> HeldTargets(
    const RunState& run, const QSet<QString>& leftToTheMode, std::vector<TargetName>& names)
{
    std::vector<HeldTarget> held;
    const auto hold = [&](HeldTarget target, const QString& base) {
        const QString name = NewNameIn(target.Target, base);
        if (!IsOneFileName(name))
            return;
        names.push_back({ base, name });
        held.push_back(std::move(target));
    };
    for (int i = 0; i < run.Count(); ++i) {
        if (!run.Marked(i))
            continue;
        const QString& base = InPlace(run) ? run.Entry(i).Directory.Text() : run.Input.Options.OutputDir;
        hold({ i, -1, run.Entry(i).SourcePath(), run.Target(i) }, base);
        const auto [first, last] = run.CompanionsOf(i);
        for (int c = first; c < last; ++c)
            if (!leftToTheMode.contains(run.CompanionAt(c).Target))
                hold({ i, c, run.CompanionAt(c).Source, run.CompanionAt(c).Target }, base);
    }
    return held;
}

// The line of a refusal: a name taken by an earlier file of the run gets
// the line of a taken name in the mode.
QString RefusalLine(const RunState& run, const HeldTarget& held, const QString& reason)
{
    if (reason != SameTargetReason())
        return RefusedTargetLine(held.Source, held.Target, reason);
    if (InPlace(run))
        return QStringLiteral("Rename failed:") + held.Target + QStringLiteral(" existed ");
    return QStringLiteral("Rename refused:") + held.Source + QStringLiteral(" To ") + held.Target;
}
} // namespace

void RefuseUnfitTargets(RunState& run, const QSet<QString>& leftToTheMode)
{
    std::vector<TargetName> names;
    const std::vector<HeldTarget> held = HeldTargets(run, leftToTheMode, names);
    const QStringList refusals = TargetRefusals(names);
    run.CompanionRefused.assign(run.Outcome.Companions.size(), false);
    for (size_t k = 0; k < held.size(); ++k) {
        const QString& reason = refusals[static_cast<qsizetype>(k)];
        // An entry that keeps its name and the companions of a refused entry stay where they are anyway.
        if (reason.isEmpty() || !run.Marked(held[k].Entry) || held[k].Source == held[k].Target)
            continue;
        if (held[k].Companion < 0) {
            run.Refuse(held[k].Entry, RefusalLine(run, held[k], reason));
        } else {
            run.CompanionRefused[static_cast<size_t>(held[k].Companion)] = true;
            run.RefuseCompanion(RefusalLine(run, held[k], reason));
        }
    }
}
