// Reading a run journal back, checking every line of it.
#include "engine/journalformat.h"
#include "engine/runjournal.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fmt = journalformat;

namespace {
// The whole file open at `fd`, when it is a regular file of the user's own
// that nobody else may write; `why` otherwise.
bool ReadOwnFile(int fd, QByteArray& data, QString& why)
{
    // A negative descriptor from a failed open, or anything that is not a regular file, is refused
    // with the same reason as an unreadable file.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = QStringLiteral("it cannot be read");
    } else if (st.st_uid != ::getuid()) {
        why = QStringLiteral("it is not yours");
    } else if ((st.st_mode & 022) != 0) {
        why = QStringLiteral("others may change it");
    } else {
        QFile file;
        // DontCloseHandle leaves the descriptor open for the caller to close: closing it here
        // would also drop a flock held through it.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            data = file.readAll();
            return true;
        }
        why = QStringLiteral("it cannot be read");
    }
    return false;
}

// Takes records in file order through three phases: the header while planned_ is negative, P lines
// until S seals the plan, then progress and undo marks.
class Parser {
public:
    explicit Parser(Journal& journal) : journal_(journal) {}
    // One record; false when it does not belong where it stands.
    bool Take(const QByteArrayList& f);
    bool Sealed() const { return sealed_; }

private:
    bool Header(const QByteArrayList& f);
    bool TakenBack(const QByteArrayList& f);
    bool Plan(const QByteArrayList& f);
    bool Progress(const QByteArrayList& f);
    JournalEntry* EntryOf(const QByteArray& field, bool allowDone);

    Journal& journal_;
    int version_ = 0;
    qsizetype stampFields_ = 0;
    qint64 planned_ = -1;
    bool sealed_ = false;
    bool undoing_ = false; // an undo has begun to take entries back: the run is over
};

// The order of tests sets what may follow what. Nothing follows U. K and B are still accepted
// after E. E, A and progress lines are refused once the run is finished, kept or being undone.
// Each `return flag = true` both sets the flag and accepts the line.
bool Parser::Take(const QByteArrayList& f)
{
    if (planned_ < 0)
        return Header(f);
    if (!sealed_)
        return Plan(f);
    if (journal_.Undone)
        return false;
    if (f.size() == 1 && f[0] == "U")
        return journal_.Undone = true;
    // A second K is damage: the && yields false when Kept is already set, and the assignment runs
    // only on the first.
    if (f.size() == 1 && f[0] == "K")
        return !journal_.Kept && (journal_.Kept = true);
    if (f.size() == 2 && f[0] == "B")
        return TakenBack(f);
    if (journal_.Finished || journal_.Kept || undoing_)
        return false;
    if (f.size() == 1 && f[0] == "E")
        return journal_.Finished = true;
    // A is accepted once, and only for a rename journal of version 4 or later.
    if (f.size() == 1 && f[0] == "A" && version_ >= 4)
        return journal_.Mode == JournalMode::Rename && !journal_.Aside && (journal_.Aside = true);
    return Progress(f);
}

// Version 1 has no start time; versions 1 and 2 record files by device number.
bool Parser::Header(const QByteArrayList& f)
{
    // Version 1 has four fields (tag, version, mode, planned count); later versions add a start
    // time, so version 3 needs exactly five.
    if (f.size() < 4 || f[0] != "ZANVERO-RUN-JOURNAL" || (f[2] != "rename" && f[2] != "copy"))
        return false;
    const qint64 version = fmt::NumberOf(f[1]);
    // A version above fmt::Version, from a newer writer, is refused.
    if (version < 1 || version > fmt::Version || f.size() != (version == 1 ? 4 : 5))
        return false;
    version_ = static_cast<int>(version);
    stampFields_ = fmt::StampFields(version_);
    journal_.Mode = f[2] == "copy" ? JournalMode::Copy : JournalMode::Rename;
    planned_ = fmt::NumberOf(f[3]);
    if (version_ > 1) {
        bool ok = false;
        journal_.StartedAt = f[4].toLongLong(&ok);
        if (!ok)
            return false;
    }
    // A count that NumberOf rejects leaves planned_ negative and refuses the header; a count of 0
    // lets S follow at once.
    return planned_ >= 0;
}

bool Parser::TakenBack(const QByteArrayList& f)
{
    // An entry already done may be taken back (allowDone), but only once. The first B sets
    // undoing_, which refuses any later progress line.
    JournalEntry* entry = EntryOf(f[1], true);
    if (!entry || entry->Back)
        return false;
    undoing_ = true;
    return entry->Back = true;
}

bool Parser::Plan(const QByteArrayList& f)
{
    // S seals only when exactly planned_ entries came before it: a header count of 3 with two P
    // lines makes S false and the read refused.
    if (f.size() == 1 && f[0] == "S")
        return sealed_ = static_cast<qint64>(journal_.Entries.size()) == planned_;
    // A P line has source, target and temporary name, then stampFields_ stamp fields; a P beyond
    // the planned count is refused.
    if (f.size() != 4 + stampFields_ || f[0] != "P" || static_cast<qint64>(journal_.Entries.size()) >= planned_)
        return false;
    JournalEntry entry;
    entry.Source = fmt::PathOf(f[1]);
    entry.Target = fmt::PathOf(f[2]);
    entry.Temp = fmt::PathOf(f[3]);
    entry.SourceStamp = fmt::StampOf(f, 4, version_);
    // A copy always passes through a temporary name; a rename may from version 4 on.
    const bool copy = journal_.Mode == JournalMode::Copy;
    if (entry.Source.isEmpty() || entry.Target.isEmpty() || !entry.SourceStamp.Valid
        || (copy && entry.Temp.isEmpty()) || (!copy && version_ < 4 && !entry.Temp.isEmpty()))
        return false;
    journal_.Entries.push_back(std::move(entry));
    return true;
}

// Null for a field that NumberOf rejects, which fails the range check. It is also null for an
// entry already done unless allowDone is set.
JournalEntry* Parser::EntryOf(const QByteArray& field, bool allowDone)
{
    const qint64 i = fmt::NumberOf(field);
    if (i < 0 || i >= static_cast<qint64>(journal_.Entries.size()))
        return nullptr;
    JournalEntry& entry = journal_.Entries[static_cast<size_t>(i)];
    return entry.Done && !allowDone ? nullptr : &entry;
}

bool Parser::Progress(const QByteArrayList& f)
{
    const bool copy = journal_.Mode == JournalMode::Copy;
    // Progress asks without allowDone, so any further record for a done entry is refused.
    JournalEntry* entry = f.size() >= 2 ? EntryOf(f[1], false) : nullptr;
    if (!entry)
        return false;
    if (f.size() == 2 && f[0] == "D")
        return !copy || entry->Copy.Valid ? (entry->Done = true) : false;
    // C is taken once per entry and only if its stamp is valid.
    if (copy && f.size() == 2 + stampFields_ && f[0] == "C" && !entry->Copy.Valid)
        return (entry->Copy = fmt::StampOf(f, 2, version_)).Valid;
    // T is taken once, while Replaced is still null. Both paths must be usable and the stamp
    // valid.
    if (copy && f.size() == 4 + stampFields_ && f[0] == "T" && entry->Replaced.IsNull()) {
        entry->Replaced = { fmt::PathOf(f[2]), fmt::PathOf(f[3]) };
        entry->ReplacedStamp = fmt::StampOf(f, 4, version_);
        return !entry->Replaced.IsNull() && !entry->Replaced.InfoPath.isEmpty() && entry->ReplacedStamp.Valid;
    }
    return false;
}
} // namespace

int Journal::DoneCount() const
{
    int done = 0;
    for (const JournalEntry& entry : Entries)
        done += entry.Done;
    return done;
}

// Entries done and not yet taken back by a B line.
int Journal::LeftToUndo() const
{
    int left = 0;
    for (const JournalEntry& entry : Entries)
        left += entry.Done && !entry.Back;
    return left;
}

JournalRead ReadJournalText(const QByteArray& data, Journal& journal, QString& why)
{
    // The journal is reset but keeps its Path. Each line is split by fmt::Fields with
    // journal.Chain, in file order, and an empty result counts as damage.
    const QString path = journal.Path;
    journal = Journal {};
    journal.Path = path;
    journal.Chain = fmt::ChainStart;
    Parser parser(journal);
    qsizetype at = 0;
    int lineNumber = 0;
    while (at < data.size()) {
        ++lineNumber;
        const qsizetype end = data.indexOf('\n', at);
        // A last line cut short by a power cut is the record being written
        // when it stopped.
        if (end < 0 && parser.Sealed())
            break;
        // A line without a newline is never parsed. Before S, the loop breaks next and the read is
        // NoRecord; after S it is the record cut off mid-write and is ignored.
        const QByteArrayList fields = end < 0 ? QByteArrayList {} : fmt::Fields(data.mid(at, end - at), journal.Chain);
        if (end >= 0 && (fields.isEmpty() || !parser.Take(fields))) {
            why = QStringLiteral("line %1 is damaged or was changed").arg(lineNumber);
            return JournalRead::Refused;
        }
        if (end < 0)
            break;
        at = end + 1;
        // WholeBytes is the offset just past the last complete line. AppendMarks truncates to it,
        // dropping a cut-short tail.
        journal.WholeBytes = at;
    }
    // A file that ends before S, an empty file included, is NoRecord rather than Refused.
    if (!parser.Sealed()) {
        why = QStringLiteral("it is cut short");
        return JournalRead::NoRecord;
    }
    return JournalRead::Whole;
}

JournalRead ReadJournalAt(int fd, const QString& path, Journal& journal, QString& why)
{
    // The journal is reset before the ownership checks, so Path is set even when the file is
    // refused.
    journal = Journal {};
    journal.Path = path;
    QByteArray data;
    if (!ReadOwnFile(fd, data, why))
        return JournalRead::Refused;
    return ReadJournalText(data, journal, why);
}

bool ReadJournal(const QString& path, Journal& journal, QString& why)
{
    // With O_NOFOLLOW a symlink fails to open, and ReadOwnFile refuses the negative descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const JournalRead read = ReadJournalAt(fd, path, journal, why);
    if (fd >= 0)
        ::close(fd);
    return read == JournalRead::Whole;
}

namespace {
// Drops a cut-short last line, then appends the records.
bool AppendMarks(Journal& journal, const QByteArrayList& marks)
{
    // No O_APPEND: the records go at WholeBytes with pwrite after the truncate. Journal.Chain and
    // WholeBytes change only when the truncate, the full write and fdatasync all succeed.
    const int fd = ::open(QFile::encodeName(journal.Path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::uint64_t chain = journal.Chain;
    QByteArray lines;
    for (const QByteArray& mark : marks)
        lines += fmt::Line(mark.split('\t'), chain);
    const bool written = ::ftruncate(fd, journal.WholeBytes) == 0
        && ::pwrite(fd, lines.constData(), static_cast<size_t>(lines.size()), journal.WholeBytes) == lines.size()
        && ::fdatasync(fd) == 0;
    ::close(fd);
    if (written) {
        journal.Chain = chain;
        journal.WholeBytes += lines.size();
    }
    return written;
}
} // namespace

bool RecordUndo(Journal& journal, const std::vector<int>& takenBack, bool undone)
{
    if (journal.Undone)
        return false;
    // The Back flags are copied, so the journal is left unchanged when the write fails.
    std::vector<bool> back(journal.Entries.size());
    for (size_t i = 0; i < back.size(); ++i)
        back[i] = journal.Entries[i].Back;
    QByteArrayList marks;
    for (const int i : takenBack) {
        // Out-of-range indices and entries already taken back are skipped. An index repeated in
        // takenBack yields one B.
        if (i < 0 || i >= static_cast<int>(back.size()) || back[static_cast<size_t>(i)])
            continue;
        back[static_cast<size_t>(i)] = true;
        marks.append("B\t" + QByteArray::number(i));
    }
    if (undone)
        marks.append("U");
    // With nothing new and undone false, nothing is written and the call succeeds.
    if (marks.isEmpty())
        return true;
    if (!AppendMarks(journal, marks))
        return false;
    for (size_t i = 0; i < back.size(); ++i)
        journal.Entries[i].Back = back[i];
    journal.Undone = undone;
    return true;
}

bool MarkKept(Journal& journal)
{
    // Kept is set only after the K line is written and synced. A finished or already kept run gets
    // no K.
    return !journal.Kept && !journal.Finished && AppendMarks(journal, {"K"}) && (journal.Kept = true);
}
