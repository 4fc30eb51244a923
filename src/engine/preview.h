#pragma once

#include "catalogue/filerow.h"
#include "engine/sidecars.h"
#include "naming/naming.h"

#include <QStringList>

#include <functional>
#include <vector>

class RenameListModel;

// The output-folder text trimmed, with one trailing delimiter added when it
// has none. An empty text stays empty.
QString NormaliseOutputDir(const QString& text);

// Base folder (the entry's Directory, or OutputDir in copy mode) + the new
// file name of the k-th entry.
QString TargetPathOf(const FileRow& entry, const NamingOptions& options, const QString& stamp, int k);

// The date stamp of an entry's file: from the capture time read for the
// "Taken" column while the file still has the size and last write seen then,
// otherwise read afresh (CaptureDateOf, which throws PlatformError).
QString DateStampOfEntry(const FileRow& entry);

// Replaces `output` with one TargetPath per rename-list entry, in list order.
// options.OutputDir must be normalised already. When AddDate is on and a
// file's date cannot be read, throws PlatformError with the lines before that
// entry left in `output`. With KeepCompanions, the files of one shot share
// the shot's number and stamp (PlanShots, NewShotFileName).
void BuildPreview(const RenameListModel& list, const NamingOptions& options, QStringList& output);

// Asked before each entry with the entries done so far and their number;
// false stops the preview there.
using PreviewStep = std::function<bool(int done, int total)>;
// The same over the rows of a rename list. Returns false when `step`
// stopped it, with the lines made so far left in `output`. With
// KeepCompanions and `companions` given, the sidecars that go along with the
// entries are named there (FindSidecars); otherwise it is left empty.
bool BuildPreview(const std::vector<FileRow>& rows, const NamingOptions& options, QStringList& output,
                  const PreviewStep& step, std::vector<Companion>* companions = nullptr);

// The output list as the window shows it: each companion's target on its own
// line right after its entry's.
QStringList ShownOutput(const QStringList& output, const std::vector<Companion>& companions);
