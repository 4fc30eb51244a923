// Reading a run journal back, checking every line of it.
#include "engine/journalformat.h"
#include "engine/runjournal.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fmt = journalformat;

namespace {
// The whole file, when it is a regular file of the user's own that nobody
// else may write; `why` otherwise.
bool ReadOwnFile(const QString& path, QByteArray& data, QString& why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = QStringLiteral("it cannot be read");
    } else if (st.st_uid != ::getuid()) {
        why = QStringLiteral("it is not yours");
    } else if ((st.st_mode & 022) != 0) {
        why = QStringLiteral("others may change it");
    } else {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            data = file.readAll();
            return true;
        }
        why = QStringLiteral("it cannot be read");
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

class Parser {
public:
    explicit Parser(Journal& journal) : journal_(journal) {}
    // One record; false when it does not belong where it stands.
    bool Take(const QByteArrayList& f);
    bool Sealed() const { return sealed_; }

private:
    bool Header(const QByteArrayList& f);
    bool Plan(const QByteArrayList& f);
    bool Progress(const QByteArrayList& f);
    JournalEntry* EntryOf(const QByteArray& field, bool allowDone);

    Journal& journal_;
    qint64 planned_ = -1;
    bool sealed_ = false;
};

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
    if (f.size() == 1 && f[0] == "K")
        return !journal_.Kept && (journal_.Kept = true);
    if (journal_.Finished || journal_.Kept)
        return false;
    if (f.size() == 1 && f[0] == "E")
        return journal_.Finished = true;
    return Progress(f);
}

bool Parser::Header(const QByteArrayList& f)
{
    if (f.size() != 4 || f[0] != "ZANVERO-RUN-JOURNAL" || f[1] != "1" || (f[2] != "rename" && f[2] != "copy"))
        return false;
    journal_.Mode = f[2] == "copy" ? JournalMode::Copy : JournalMode::Rename;
    planned_ = fmt::NumberOf(f[3]);
    return planned_ >= 0;
}

bool Parser::Plan(const QByteArrayList& f)
{
    if (f.size() == 1 && f[0] == "S")
        return sealed_ = static_cast<qint64>(journal_.Entries.size()) == planned_;
    if (f.size() != 8 || f[0] != "P" || static_cast<qint64>(journal_.Entries.size()) >= planned_)
        return false;
    JournalEntry entry;
    entry.Source = fmt::PathOf(f[1]);
    entry.Target = fmt::PathOf(f[2]);
    entry.Temp = fmt::PathOf(f[3]);
    entry.SourceStamp = fmt::StampOf(f, 4);
    if (entry.Source.isEmpty() || entry.Target.isEmpty() || !entry.SourceStamp.Valid
        || (journal_.Mode == JournalMode::Copy) == entry.Temp.isEmpty())
        return false;
    journal_.Entries.push_back(std::move(entry));
    return true;
}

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
    JournalEntry* entry = f.size() >= 2 ? EntryOf(f[1], false) : nullptr;
    if (!entry)
        return false;
    if (f.size() == 2 && f[0] == "D")
        return !copy || entry->Copy.Valid ? (entry->Done = true) : false;
    if (copy && f.size() == 6 && f[0] == "C" && !entry->Copy.Valid)
        return (entry->Copy = fmt::StampOf(f, 2)).Valid;
    if (copy && f.size() == 8 && f[0] == "T" && entry->Replaced.IsNull()) {
        entry->Replaced = { fmt::PathOf(f[2]), fmt::PathOf(f[3]) };
        entry->ReplacedStamp = fmt::StampOf(f, 4);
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

bool ReadJournal(const QString& path, Journal& journal, QString& why)
{
    journal = Journal {};
    journal.Path = path;
    journal.Chain = fmt::ChainStart;
    QByteArray data;
    if (!ReadOwnFile(path, data, why))
        return false;
    Parser parser(journal);
    qsizetype at = 0;
    int lineNumber = 0;
    while (at < data.size()) {
        ++lineNumber;
        const qsizetype end = data.indexOf('\n', at);
        // A last line cut short by a power cut, in a run that never ended,
        // is the record being written when it stopped.
        if (end < 0 && parser.Sealed() && !journal.Finished && !journal.Kept)
            break;
        const QByteArrayList fields = end < 0 ? QByteArrayList {} : fmt::Fields(data.mid(at, end - at), journal.Chain);
        if (fields.isEmpty() || !parser.Take(fields)) {
            why = end < 0 ? QStringLiteral("it is cut short")
                          : QStringLiteral("line %1 is damaged or was changed").arg(lineNumber);
            return false;
        }
        at = end + 1;
        journal.WholeBytes = at;
    }
    if (!parser.Sealed()) {
        why = QStringLiteral("it is cut short");
        return false;
    }
    return true;
}

namespace {
// Drops a cut-short last line, then appends one record.
bool AppendMark(Journal& journal, const QByteArray& mark)
{
    const int fd = ::open(QFile::encodeName(journal.Path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::uint64_t chain = journal.Chain;
    const QByteArray line = fmt::Line({ mark }, chain);
    const bool written = ::ftruncate(fd, journal.WholeBytes) == 0
        && ::pwrite(fd, line.constData(), static_cast<size_t>(line.size()), journal.WholeBytes) == line.size()
        && ::fdatasync(fd) == 0;
    ::close(fd);
    if (written) {
        journal.Chain = chain;
        journal.WholeBytes += line.size();
    }
    return written;
}
} // namespace

bool MarkUndone(Journal& journal)
{
    return !journal.Undone && AppendMark(journal, "U") && (journal.Undone = true);
}

bool MarkKept(Journal& journal)
{
    return !journal.Kept && !journal.Finished && AppendMark(journal, "K") && (journal.Kept = true);
}
