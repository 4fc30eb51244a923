#include "engine/preview.h"

#include "catalogue/renamelist.h"
#include "naming/capturetime.h"
#include "naming/datestamp.h"
#include "naming/pathtext.h"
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
    const QString known = StillValidStamp(entry.Taken, path);
    return known.isEmpty() ? CaptureDateOf(path) : known;
}

void BuildPreview(const RenameListModel& list, const NamingOptions& options, QStringList& output)
{
    BuildPreview(list.Rows(), options, output, {});
}

bool BuildPreview(const std::vector<FileRow>& rows, const NamingOptions& options, QStringList& output,
                  const PreviewStep& step)
{
    output.clear();
    const int n = static_cast<int>(rows.size());
    output.reserve(n);
    for (int k = 1; k <= n; ++k) {
        if (step && !step(k - 1, n))
            return false;
        const FileRow& entry = rows[static_cast<size_t>(k - 1)];
        const QString stamp = options.AddDate ? DateStampOfEntry(entry) : QString();
        output.append(TargetPathOf(entry, options, stamp, k));
    }
    return true;
}
