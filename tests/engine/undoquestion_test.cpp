// The question of Undo Last Run names the run it would undo.
#include "engine/undoquestion.h"

#include "platform/datetime.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

namespace {
// Builds one journal entry for target, with done and back set as given. The source is derived from
// the target, so each case only has to spell out the paths that matter.
JournalEntry Entry(const QString& target, bool done, bool back = false)
{
    JournalEntry entry;
    entry.Source = target + QStringLiteral(".old");
    entry.Target = target;
    entry.Done = done;
    entry.Back = back;
    return entry;
}

// The cases count only entries that are done and not back: three entries with one undone give "2
// files". The folder named is the deepest one holding every counted target, so day1 and day2 give
// /photos/trip, and /a.jpg beside /photos/b.jpg gives /.
TEST(AnUndoQuestion, NamesTheFilesLeftTheirFolderAndTheRunsStart)
{
    const QDateTime start(QDate(2026, 7, 14), QTime(18, 5, 9));
    // The time text is built with the same DateTimeText and EncodeDateTime pair for the same
    // moment as start. The cases therefore pin where the time appears in the question, not how it
    // is formatted.
    const QString at = QStringLiteral(" at ") + DateTimeText(EncodeDateTime(2026, 7, 14, 18, 5, 9));
    struct Case {
        const char* Name;
        JournalMode Mode;
        std::vector<JournalEntry> Entries;
        std::optional<std::int64_t> StartedAt;
        QString Expected;
    };
    // In the back case, the left-out /photos/a.jpg would have widened the folder to /photos, so
    // /photos/trip shows that back entries leave the folder as well as the count. With no
    // StartedAt, the " at ..." part is dropped entirely.
    const Case cases[] = {
        {"one folder", JournalMode::Rename,
         {Entry("/photos/trip/a.jpg", true), Entry("/photos/trip/b.jpg", true), Entry("/photos/trip/c.jpg", false)},
         start.toSecsSinceEpoch(), "Undo the last run (2 files, renamed in /photos/trip" + at + ")?"},
        {"folders side by side", JournalMode::Rename,
         {Entry("/photos/trip/day1/a.jpg", true), Entry("/photos/trip/day2/b.jpg", true)},
         start.toSecsSinceEpoch(), "Undo the last run (2 files, renamed in /photos/trip" + at + ")?"},
        {"files at the top", JournalMode::Rename, {Entry("/a.jpg", true), Entry("/photos/b.jpg", true)},
         start.toSecsSinceEpoch(), "Undo the last run (2 files, renamed in /" + at + ")?"},
        {"a copy run", JournalMode::Copy, {Entry("/media/card/out/x.jpg", true)},
         start.toSecsSinceEpoch(), "Undo the last run (1 files, copied to /media/card/out" + at + ")?"},
        {"files an earlier try took back", JournalMode::Rename,
         {Entry("/photos/a.jpg", true, true), Entry("/photos/trip/b.jpg", true)},
         start.toSecsSinceEpoch(), "Undo the last run (1 files, renamed in /photos/trip" + at + ")?"},
        {"a journal of the first version", JournalMode::Rename, {Entry("/photos/a.jpg", true)}, std::nullopt,
         "Undo the last run (1 files, renamed in /photos)?"},
    };
    for (const Case& c : cases) {
        // Tags every failing expectation with the case's name, since all cases share one loop.
        SCOPED_TRACE(c.Name);
        Journal journal;
        journal.Mode = c.Mode;
        journal.Entries = c.Entries;
        journal.StartedAt = c.StartedAt;
        // Both sides are turned into std::string, so a mismatch prints the two questions as
        // readable text.
        EXPECT_EQ(UndoQuestion(journal).toStdString(), c.Expected.toStdString());
    }
}
} // namespace
