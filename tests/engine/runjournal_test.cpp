/*
 * Tests the journal a run writes with its plan and progress, which lets a finished or interrupted
 * run be undone. JournalTest makes journals in three ways: through a real RenameInPlace run, by
 * writing one directly with RunJournal::Begin and its Done, Replacing and Finish calls, or by
 * simulating a run killed part-way. The tests read journals back with ReadJournal and check the
 * entries, the file's folder and permissions, and how many journals are kept. They also check that
 * damaged or tampered journals are refused without moving any file, and that UndoRun restores
 * files even when the last record was lost.
 */
#include "engine/journalformat.h"
#include "engine/journalstore.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class JournalTest : public RunTest {
protected:
    // Renames a.jpg, b.jpg, c.jpg of a fresh folder; returns the journal's path.
    QString RenameThree()
    {
        // trip_ is kept so the tests can compare entries with paths in this folder.
        trip_ = Dir(QStringLiteral("trip"));
        QueueNew({trip_ + "a.jpg", trip_ + "b.jpg", trip_ + "c.jpg"});
        // Prefix "trip" with three digits gives targets trip-001.jpg to trip-003.jpg, and an empty
        // log means every rename went through.
        EXPECT_TRUE(Run(Options(QStringLiteral("trip"), RenameMode::RenameInPlace, Root())).isEmpty());
        return LastJournalPath();
    }
    // A copy journal of one entry recorded done with no record of its copy
    // before (a copy's record must be on file before the copy takes a name).
    static QByteArray CopyDoneUncopied()
    {
        // The paths need not exist, because only the plan is written. The entry has no temporary
        // name.
        std::vector<PlannedEntry> plan {{"/in/a.jpg", "/out/x.jpg", {}, FileStamp {"ef53:uuid:01", 0, 2, 3, {4, 0}, true}}};
        QString why;
        auto writer = RunJournal::Begin(JournalMode::Copy, plan, why);
        // The writer accepts Done with no copy record before it; refusing that order is left to
        // ReadJournal, which BadJournalsAreRefused checks.
        EXPECT_TRUE(writer && writer->Done(0, why) && writer->Finish(why)) << why.toStdString();
        if (!writer)
            return {};
        const QByteArray text = ReadFile(writer->Path());
        // The text is kept and the file removed, so it does not stay in the journal folder beside
        // the run's own journal.
        QFile::remove(writer->Path());
        return text;
    }
    // A rename of a.jpg to x.jpg and b.jpg to y.jpg in a fresh folder, killed
    // after `renamed` files, the first `recorded` of them recorded done;
    // `cutLine`: the next record was being written. Returns the journal's path.
    QString KilledRun(int renamed, int recorded, bool cutLine)
    {
        // Each call starts from an empty root, so files left by an earlier case cannot meet these
        // renames.
        QDir(Root()).removeRecursively();
        trip_ = Dir(QStringLiteral("trip"));
        WriteFile(trip_ + "a.jpg", "a");
        WriteFile(trip_ + "b.jpg", "b");
        // Stamps are taken from the files as they are before any rename.
        std::vector<PlannedEntry> plan {{trip_ + "a.jpg", trip_ + "x.jpg", {}, StampOf(trip_ + "a.jpg")},
                                        {trip_ + "b.jpg", trip_ + "y.jpg", {}, StampOf(trip_ + "b.jpg")}};
        QString why;
        auto writer = RunJournal::Begin(JournalMode::Rename, plan, why);
        EXPECT_TRUE(writer) << why.toStdString();
        if (!writer)
            return {};
        // Renames happen one by one, and only the first `recorded` get a Done, as a kill between a
        // rename and its record would leave them. With renamed 2 and recorded 1, a.jpg to x.jpg is
        // recorded and b.jpg to y.jpg is not.
        for (int i = 0; i < renamed; ++i)
            EXPECT_TRUE(QFile::rename(plan[i].Source, plan[i].Target) && (i >= recorded || writer->Done(i, why)));
        const QString path = writer->Path();
        // The writer is dropped without Finish, so the journal stays unfinished, as a killed
        // process would leave it.
        writer.reset();
        QFile file(path);
        if (cutLine) {
            // Appends a Done record for entry 1 that has no newline, like a write cut short by the
            // kill.
            EXPECT_TRUE(file.open(QIODevice::Append) && file.write("D\t1\t#00ab") > 0);
        }
        return path;
    }
    // The journal text with each line's fields changed by `edit` (it may
    // add lines after it), with checksums that hold.
    static QByteArray Rechained(const QByteArray& text,
                                const std::function<QList<QByteArrayList>(QByteArrayList)>& edit)
    {
        QByteArray out;
        // Each line's trailing tab-and-# checksum is stripped and the fields are split on tabs.
        // edit may return several lines or none, and every one is rewritten through
        // journalformat::Line from one chain that starts at ChainStart. A case then fails only for
        // its edit, not for a broken checksum.
        std::uint64_t chain = journalformat::ChainStart;
        for (const QByteArray& line : text.split('\n')) {
            // Splitting leaves an empty piece after the last newline, and skipping it avoids an
            // empty record.
            if (line.isEmpty())
                continue;
            for (const QByteArrayList& fields : edit(line.left(line.lastIndexOf("\t#")).split('\t')))
                out += journalformat::Line(fields, chain);
        }
        return out;
    }
    static int ModeOf(const QString& path)
    {
        struct stat st {};
        // lstat reports a link's own mode rather than its target's. Only the permission bits are
        // kept, and -1 means the path could not be examined.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    QString trip_;
};

TEST_F(JournalTest, ARunWritesItsPlanAndProgressPrivately)
{
    const QString path = RenameThree();
    ASSERT_FALSE(path.isEmpty());
    // Journals live in a fixed subfolder of XDG_STATE_HOME.
    EXPECT_EQ(QFileInfo(path).path(), qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/zanvero"));
    // 0700 on the folder and 0600 on the file let only the owner read or write either.
    EXPECT_EQ(ModeOf(QFileInfo(path).path()), 0700);
    EXPECT_EQ(ModeOf(path), 0600);
    Journal journal;
    QString why;
    ASSERT_TRUE(ReadJournal(path, journal, why)) << why.toStdString();
    EXPECT_EQ(journal.Mode, JournalMode::Rename);
    EXPECT_TRUE(journal.Finished);
    ASSERT_EQ(journal.Entries.size(), 3u);
    EXPECT_EQ(journal.Entries[1].Source, trip_ + "b.jpg");
    // b.jpg is second in the queue, so it takes number 2: trip-002.jpg.
    EXPECT_EQ(journal.Entries[1].Target, trip_ + "trip-002.jpg");
    // The stamp taken before the rename still matches the renamed file, which is what lets undo
    // recognise the moved file.
    EXPECT_EQ(journal.Entries[1].SourceStamp, StampOf(trip_ + "trip-002.jpg"));
    EXPECT_EQ(journal.DoneCount(), 3);
}

// Paths are written byte by byte in their own encoding; every byte a name
// may hold must come back as it was, and none may break a line or a field.
TEST_F(JournalTest, AnyFileNameComesBackAsItWas)
{
    // The names hold spaces, tabs, newlines, '#' after a tab, percent signs, backslashes and
    // non-ASCII text. Each of these is a character the line format might treat specially.
    const QString names[] = {
        QStringLiteral("plain-1.jpg"), QStringLiteral("with space.jpg"), QStringLiteral("100% sure.jpg"),
        QStringLiteral("tab\there.jpg"), QStringLiteral("line\nfeed.jpg"), QStringLiteral("#hash\t#0000.jpg"),
        QStringLiteral("back\\slash+plus=eq&amp;.jpg"), QStringLiteral("Ünïcødé 写真 📷.jpg"), QStringLiteral("~tilde_.-.jpg"),
    };
    const QString trip = Dir(QStringLiteral("trip"));
    std::vector<PlannedEntry> plan;
    for (const QString& name : names)
        plan.push_back({trip + name, trip + "new " + name, {}, FileStamp {"ef53:uuid:01", 0, 2, 3, {-4, 999999999}, true}});
    QString why;
    auto writer = RunJournal::Begin(JournalMode::Copy, plan, why);
    ASSERT_TRUE(writer) << why.toStdString();
    // Entry 1 also records a replaced file, so Replaced paths built from the awkward names are
    // checked as well.
    ASSERT_TRUE(writer->Replacing(1, {trip + "trash/" + names[4], trip + "info/" + names[5]}, FileStamp {"65735546:", 0, 0, 7, {8, 1}, true}, why));
    ASSERT_TRUE(writer->Finish(why));

    Journal journal;
    ASSERT_TRUE(ReadJournal(writer->Path(), journal, why)) << why.toStdString();
    ASSERT_EQ(journal.Entries.size(), plan.size());
    // Every entry must match its plan in source, target, temporary name and stamp.
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(journal.Entries[i].Source, plan[i].Source);
        EXPECT_EQ(journal.Entries[i].Target, plan[i].Target);
        EXPECT_EQ(journal.Entries[i].Temp, plan[i].Temp);
        EXPECT_EQ(journal.Entries[i].SourceStamp, plan[i].SourceStamp);
    }
    EXPECT_EQ(journal.Entries[1].Replaced.FilesPath, trip + "trash/" + names[4]);
    EXPECT_EQ(journal.Entries[1].Replaced.InfoPath, trip + "info/" + names[5]);
}

TEST_F(JournalTest, OnlyTheNewestJournalsAreKept)
{
    // Empty plans are enough, since only the number of journal files matters here.
    std::vector<PlannedEntry> none;
    QString why;
    QString first;
    // Begins two more journals than are kept, so pruning must drop some.
    for (int i = 0; i < KeptJournals + 2; ++i) {
        auto journal = RunJournal::Begin(JournalMode::Rename, none, why);
        ASSERT_TRUE(journal) << why.toStdString();
        if (i == 0)
            first = journal->Path();
    }
    EXPECT_EQ(JournalPaths().size(), KeptJournals);
    // The first journal written is among those dropped, so the oldest go first.
    EXPECT_FALSE(JournalPaths().contains(first));
}

// Each bad journal is refused with a reason, and an undo never starts.
TEST_F(JournalTest, BadJournalsAreRefused)
{
    const QString path = RenameThree();
    const QByteArray good = ReadFile(path);
    const QByteArray doneUncopied = CopyDoneUncopied();
    // The renamed folder is snapshotted so each case can check that reading a bad journal moves no
    // file.
    const QMap<QString, QByteArray> renamed = FilesBelow(trip_);
    const QString bad = QFileInfo(path).path() + QStringLiteral("/run-99999999.journal");
    struct Case {
        const char* Name;
        std::function<void()> Make;
    };
    const auto write = [&](const QByteArray& text) {
        // Each case writes bad afresh, and chmod 0600 makes its mode valid, so only the case's own
        // defect can cause refusal.
        QFile::remove(bad);
        WriteFile(bad, text);
        ::chmod(QFile::encodeName(bad).constData(), 0600);
    };
    // Each case changes one thing about the good journal: its text, its checksums, its record
    // order, its owner, its mode or its file type.
    const Case cases[] = {
        {"empty", [&] { write({}); }},
        {"cut within the plan", [&] { write(good.left(good.indexOf("\nS\t"))); }},
        {"a damaged byte", [&] { QByteArray t = good; t[t.indexOf("b.jpg")] = 'x'; write(t); }},
        {"a path edited by hand", [&] { QByteArray t = good; write(t.replace("trip-001.jpg", "../etc/x.jp")); }},
        {"a line taken out", [&] { QByteArray t = good; const qsizetype d = t.indexOf("\nD\t"); write(t.remove(d, t.indexOf('\n', d + 1) - d)); }},
        {"not a journal", [&] { write("hello\n"); }},
        {"a copy done without the record of its copy", [&] { write(doneUncopied); }},
        {"not the user's", [&] { write(good); ASSERT_EQ(::chown(QFile::encodeName(bad).constData(), 1, 1), 0); }},
        {"open to others", [&] { write(good); ::chmod(QFile::encodeName(bad).constData(), 0666); }},
        {"a link", [&] { QFile::remove(bad); QFile::link(path, bad); }},
        {"a temporary name in a rename journal of an earlier version", [&] {
             // The header's second field becomes "3" and each P line's fourth field a temporary
             // name, with checksums rebuilt, so only what the case name describes is at fault.
             write(Rechained(good, [](QByteArrayList f) {
                 if (f[0] == "ZANVERO-RUN-JOURNAL")
                     f[1] = "3";
                 if (f[0] == "P")
                     f[3] = "trip/.zanvero-renumber-1";
                 return QList<QByteArrayList> {f};
             }));
         }},
        {"the files in temporary names twice", [&] {
             write(Rechained(good, [](const QByteArrayList& f) {
                 // Each S line is followed by two A lines, with checksums rebuilt, so the repeat
                 // alone is the defect.
                 return f[0] == "S" ? QList<QByteArrayList> {f, {"A"}, {"A"}} : QList<QByteArrayList> {f};
             }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        // Confirms that the bad file is the one LastJournalPath finds.
        ASSERT_EQ(LastJournalPath(), bad);
        Journal journal;
        QString why;
        // A refusal must give a reason and leave the renamed files exactly as they were.
        EXPECT_FALSE(ReadJournal(bad, journal, why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(FilesBelow(trip_), renamed);
    }
    // Removed so the bad journal is not left in the journal folder.
    QFile::remove(bad);
}

// A run killed part-way: undo is offered, and a file whose record the kill
// lost (the last line cut short, or no record written at all) is known by
// its stamp.
TEST_F(JournalTest, AnUnfinishedRunIsUndoneWithItsLastRecordLost)
{
    struct Case {
        const char* Name;
        int Renamed;
        int Recorded; // of the renamed files, the first ones
        bool CutLine; // the next record was being written
    };
    const Case cases[] = {
        {"its last line cut short", 2, 1, true},
        {"killed right after its first rename, before the record", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first case renames both files but records only a, then appends a cut line; the
        // second renames only a and records nothing.
        const QString path = KilledRun(c.Renamed, c.Recorded, c.CutLine);
        Journal journal;
        QString why;
        ASSERT_TRUE(ReadJournal(path, journal, why)) << why.toStdString();
        // No Finish was written, and DoneCount counts only complete Done lines; a cut last line is
        // dropped rather than making the journal refused.
        EXPECT_FALSE(journal.Finished);
        EXPECT_EQ(journal.DoneCount(), c.Recorded);
        EXPECT_TRUE(CanUndo(journal));
        QStringList lines;
        // An undo that succeeds logs nothing.
        UndoRun(journal, [&](const QString& line) { lines.append(line); });
        EXPECT_EQ(lines, QStringList());
        // Both files are back under their old names with their old contents, including one whose
        // rename had no record.
        EXPECT_EQ(FilesBelow(trip_), (QMap<QString, QByteArray> {{"a.jpg", "a"}, {"b.jpg", "b"}}));
        ASSERT_TRUE(ReadJournal(path, journal, why)) << why.toStdString();
        // A second read shows that the undo itself was written to the journal.
        EXPECT_TRUE(journal.Undone);
    }
}
} // namespace
