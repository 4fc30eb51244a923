/*
 * Builds the question asked before undoing a run, from its journal. It gives how many files are
 * left to undo, the deepest folder shared by their targets, and the run's local start time when
 * that is known.
 */
#include "engine/undoquestion.h"

#include "platform/datetime.h"
#include "platform/localtime.h"

#include <QStringList>

QString CommonFolder(const QStringList& paths)
{
    QStringList common;
    bool first = true;
    for (const QString& path : paths) {
        // Only '/' splits, so "/p/a/x.jpg" and "/p/b/y.jpg" give ["", "p", "a"] and ["", "p",
        // "b"], which share ["", "p"] and join to "/p".
        QStringList parts = path.split(u'/');
        parts.removeLast(); // the file's own name
        if (first) {
            common = parts;
            first = false;
            continue;
        }
        qsizetype same = 0;
        while (same < common.size() && same < parts.size() && common[same] == parts[same])
            ++same;
        common.resize(same);
    }
    if (first)
        return {};
    const QString folder = common.join(u'/');
    // Targets that share only the root leave [""], which joins to "" and is shown as "/".
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

namespace {
// The run's start as the program shows date-times, or "" when unknown.
QString StartText(const Journal& journal)
{
    LocalTimeParts at;
    if (!journal.StartedAt || !ToLocalTime(*journal.StartedAt, at))
        return {};
    return DateTimeText(EncodeDateTime(at.Year, at.Month, at.Day, at.Hour, at.Minute, at.Second));
}
} // namespace

QString UndoQuestion(const Journal& journal)
{
    QStringList targets;
    for (const JournalEntry& entry : journal.Entries)
        if (entry.Done && !entry.Back)
            targets.append(entry.Target);
    if (targets.isEmpty()) // a run that stopped before its records reached the disk
        for (const JournalEntry& entry : journal.Entries)
            targets.append(entry.Target);
    const bool copy = journal.Mode == JournalMode::Copy;
    // The count comes from LeftToUndo, not from the size of targets, which the fallback above may
    // fill with every entry.
    QString run = QStringLiteral("%1 files, %2 %3").arg(journal.LeftToUndo())
                      .arg(copy ? QStringLiteral("copied to") : QStringLiteral("renamed in"), CommonFolder(targets));
    const QString start = StartText(journal);
    if (!start.isEmpty())
        run += QStringLiteral(" at ") + start;
    return QStringLiteral("Undo the last run (%1)?").arg(run);
}
