/*
 * Turns rename-list rows and naming options into target paths, one per row, in row order. The
 * plain path numbers rows from 1 and stamps each row from its own file. With KeepCompanions,
 * PlanShots groups rows into shots that share one number and one stamp, and the sidecars from
 * FindSidecars get targets in their entry's shot. ShownOutput then places each companion's target
 * right after its entry's line for display.
 */
#include "engine/preview.h"

#include "catalogue/renamelist.h"
#include "engine/shotplan.h"
#include "engine/sidecars.h"
#include "naming/capturetime.h"
#include "naming/datestamp.h"
#include "naming/pathtext.h"
#include "naming/shotname.h"
#include "naming/trim.h"

QString NormaliseOutputDir(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return trimmed;
    return IncludeBackslash(trimmed);
}

QString TargetPathOf(const FileRow& entry, const NamingOptions& options, const QString& stamp, int k)
{
    const QString& base = options.Mode == RenameMode::CopyToOutput ? options.OutputDir : entry.Directory;
    return base + NewFileName(options, stamp, k, entry.Name);
}

QString DateStampOfEntry(const FileRow& entry)
{
    const QString path = entry.Directory + entry.Name;
    // An empty result means the cached capture time no longer matches the file, so the date is
    // read from the file again.
    const QString known = StillValidStamp(entry.Taken, path);
    return known.isEmpty() ? CaptureDateOf(path) : known;
}

namespace {
// The stamp of a shot: that of its first file with an EXIF capture date (a
// sidecar has none), otherwise that of its first file.
QString ShotStamp(const std::vector<FileRow>& rows, const std::vector<int>& members)
{
    // Members are tried in order, and the first with a valid cached stamp or an EXIF date decides.
    // If a shot's second file has EXIF but its first has neither, the second's date stamps the
    // whole shot.
    for (int i : members) {
        const FileRow& entry = rows[static_cast<size_t>(i)];
        const QString path = entry.Directory + entry.Name;
        const QString known = StillValidStamp(entry.Taken, path);
        if (!known.isEmpty())
            return known;
        const CaptureTime read = ReadCaptureTime(path);
        if (read.Source == TakenSource::Exif) {
            const QString stamp = StillValidStamp(read, path);
            return stamp.isEmpty() ? CaptureDateOf(path) : stamp;
        }
    }
    // No member has a usable date, so the first member's stamp is used.
    return DateStampOfEntry(rows[static_cast<size_t>(members.front())]);
}

QString ShotTarget(const NamingOptions& options, const QString& folder, const QString& stamp, size_t shot,
                   const QString& name)
{
    const QString& base = options.Mode == RenameMode::CopyToOutput ? options.OutputDir : folder;
    // Shot indices count from 0 and shot numbers from 1: shot 0 is named as shot 1.
    return base + NewShotFileName(options, stamp, static_cast<std::int32_t>(shot) + 1, name);
}

bool BuildShotPreview(const std::vector<FileRow>& rows, const NamingOptions& options, QStringList& output,
                      const PreviewStep& step, std::vector<Companion>* companions)
{
    const ShotPlan plan = PlanShots(rows);
    std::vector<Companion> sidecars = companions ? FindSidecars(rows, plan) : std::vector<Companion>();
    // This iterator moves forward in step with i, so the sidecars must come grouped by ascending
    // Entry to be given targets.
    auto sidecar = sidecars.begin();
    std::vector<QString> stamps(plan.Members.size());
    std::vector<bool> stamped(plan.Members.size(), false);
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n; ++i) {
        if (step && !step(i, n))
            return false;
        const FileRow& entry = rows[static_cast<size_t>(i)];
        const size_t shot = static_cast<size_t>(plan.ShotOf[static_cast<size_t>(i)]);
        // The stamp is read at the shot's first row and reused for its other rows, so each shot's
        // files are read for a date at most once.
        if (options.AddDate && !stamped[shot]) {
            stamps[shot] = ShotStamp(rows, plan.Members[shot]);
            stamped[shot] = true;
        }
        output.append(ShotTarget(options, entry.Directory, stamps[shot], shot, entry.Name));
        for (; sidecar != sidecars.end() && sidecar->Entry == i; ++sidecar)
            sidecar->Target = ShotTarget(options, entry.Directory, stamps[shot], shot, NameOfPath(sidecar->Source));
    }
    // Companions are handed over only on completion. A stopped preview leaves them as BuildPreview
    // cleared them.
    if (companions)
        *companions = std::move(sidecars);
    return true;
}
} // namespace

void BuildPreview(const RenameListModel& list, const NamingOptions& options, QStringList& output)
{
    // An empty step never stops the preview.
    BuildPreview(list.Rows(), options, output, {});
}

bool BuildPreview(const std::vector<FileRow>& rows, const NamingOptions& options, QStringList& output,
                  const PreviewStep& step, std::vector<Companion>* companions)
{
    output.clear();
    if (companions)
        companions->clear();
    const int n = static_cast<int>(rows.size());
    output.reserve(n);
    if (options.KeepCompanions)
        return BuildShotPreview(rows, options, output, step, companions);
    for (int k = 1; k <= n; ++k) {
        // Step gets the number of entries done so far, 0 for the first, before each entry is
        // named.
        if (step && !step(k - 1, n))
            return false;
        const FileRow& entry = rows[static_cast<size_t>(k - 1)];
        // Without AddDate the stamp is empty and no file is read.
        const QString stamp = options.AddDate ? DateStampOfEntry(entry) : QString();
        output.append(TargetPathOf(entry, options, stamp, k));
    }
    return true;
}

QStringList ShownOutput(const QStringList& output, const std::vector<Companion>& companions)
{
    if (companions.empty())
        return output;
    QStringList shown;
    shown.reserve(output.size() + static_cast<qsizetype>(companions.size()));
    auto companion = companions.begin();
    // The companion iterator advances once over the whole list, in step with the output index.
    for (int i = 0; i < output.size(); ++i) {
        shown.append(output[i]);
        for (; companion != companions.end() && companion->Entry == i; ++companion)
            shown.append(companion->Target);
    }
    return shown;
}
