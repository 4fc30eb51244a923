#include "engine/runjournal.h"

#include "engine/journalformat.h"
#include "engine/journalstore.h"
#include "platform/durable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fmt = journalformat;

namespace {
// Records gathered before they are written.
constexpr int WriteBatch = 64;
// The plan is written in pieces of about this size: a buffer of the whole
// plan would be megabytes of fresh memory for a large run.
constexpr qsizetype PlanPiece = 64 * 1024;
// The least time between two flushes to disk while the run goes on.
constexpr std::chrono::nanoseconds FlushInterval = std::chrono::seconds(1);

QString SystemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

RunJournal::RunJournal(QString path, QString runId, JournalLock lock)
    : path_(std::move(path)), runId_(std::move(runId)), lock_(std::move(lock)),
      startedAt_(QDateTime::currentSecsSinceEpoch()), chain_(fmt::ChainStart), lastFlushNs_(NowNs())
{
}

RunJournal::~RunJournal()
{
    QString why;
    if (Usable())
        Write(why);
}

std::unique_ptr<RunJournal> RunJournal::Open(QString& why)
{
    std::optional<NewJournal> begun = JournalStore().Begin(why);
    if (!begun)
        return nullptr;
    // The temporary copies of the run are named after it.
    const QString runId = QString::number(begun->Number) + u'-' + QString::number(::getpid());
    return std::unique_ptr<RunJournal>(new RunJournal(begun->Path, runId, std::move(begun->Lock)));
}

bool RunJournal::WritePlan(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why)
{
    // The plan and the journal's name are on disk before any file is touched.
    errno = 0;
    if (!PutPlan(mode, plan) || ::fdatasync(lock_.Fd()) != 0 || !SyncFolder(QFileInfo(path_).path()).isEmpty()) {
        why = QStringLiteral("%1: %2").arg(path_, errno ? SystemText() : QStringLiteral("disk full"));
        Abandon();
        return false;
    }
    lastFlushNs_ = NowNs();
    JournalStore().Prune();
    return true;
}

std::unique_ptr<RunJournal> RunJournal::Begin(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why)
{
    std::unique_ptr<RunJournal> journal = Open(why);
    if (journal && !journal->WritePlan(mode, plan, why))
        journal.reset();
    return journal;
}

bool RunJournal::PutPlan(JournalMode mode, std::vector<PlannedEntry>& plan)
{
    const bool copy = mode == JournalMode::Copy;
    pending_.reserve(PlanPiece + 4096);
    fmt::LineBuilder(pending_, chain_)
        .Field("ZANVERO-RUN-JOURNAL").Number(fmt::Version).Field(copy ? "copy" : "rename")
        .Number(static_cast<std::int64_t>(plan.size())).Number(startedAt_).End();
    for (size_t i = 0; i < plan.size(); ++i) {
        PlannedEntry& entry = plan[i];
        if (copy)
            entry.Temp = QFileInfo(entry.Target).path() + QStringLiteral("/.zanvero-copy-") + runId_ + u'-'
                + QString::number(i);
        fmt::LineBuilder(pending_, chain_).Field("P").Path(entry.Source).Path(entry.Target).Path(entry.Temp)
            .Stamp(entry.SourceStamp).End();
        if (pending_.size() >= PlanPiece && !Put())
            return false;
    }
    fmt::LineBuilder(pending_, chain_).Field("S").End();
    return Put();
}

// The records before a step that cannot be recovered without them are
// written at once; the rest wait for a batch.
bool RunJournal::Copied(int i, const FileStamp& copy, QString& why)
{
    if (!Usable())
        return false;
    fmt::LineBuilder(pending_, chain_).Field("C").Number(i).Stamp(copy).End();
    return Write(why);
}

bool RunJournal::Replacing(int i, const TrashSlot& slot, const FileStamp& replaced, QString& why)
{
    if (!Usable())
        return false;
    fmt::LineBuilder(pending_, chain_).Field("T").Number(i).Path(slot.FilesPath).Path(slot.InfoPath)
        .Stamp(replaced).End();
    // On disk before the file moves: after a power cut undo finds it in the Trash.
    return Write(why) && Flush(why);
}

bool RunJournal::Done(int i, QString& why)
{
    if (!Usable())
        return false;
    fmt::LineBuilder(pending_, chain_).Field("D").Number(i).End();
    return ++pendingRecords_ < WriteBatch || Write(why);
}

bool RunJournal::MovedAside(QString& why)
{
    if (!Usable())
        return false;
    fmt::LineBuilder(pending_, chain_).Field("A").End();
    return Write(why) && Flush(why);
}

bool RunJournal::Finish(QString& why)
{
    if (!Usable() || !Write(why) || !Flush(why))
        return false;
    // Every record is on disk before the mark that says the run ended.
    fmt::LineBuilder(pending_, chain_).Field("E").End();
    return Write(why) && Flush(why);
}

bool RunJournal::Write(QString& why)
{
    if (!Usable())
        return false;
    errno = 0;
    if (!Put())
        return Failed(why);
    return NowNs() - lastFlushNs_ < FlushInterval.count() || Flush(why);
}

bool RunJournal::Put()
{
    if (!pending_.isEmpty()
        && ::write(lock_.Fd(), pending_.constData(), static_cast<size_t>(pending_.size())) != pending_.size())
        return false;
    pending_.resize(0); // keeps its room for the next batch
    pendingRecords_ = 0;
    return true;
}

bool RunJournal::Flush(QString& why)
{
    if (!Usable())
        return false;
    lastFlushNs_ = NowNs();
    return ::fdatasync(lock_.Fd()) == 0 || Failed(why);
}

bool RunJournal::Failed(QString& why)
{
    why = QStringLiteral("%1: %2").arg(path_, errno ? SystemText() : QStringLiteral("disk full"));
    Abandon();
    return false;
}

// A journal that cannot be written in full would mislead an undo. It is
// emptied, which needs no room on a full disk, and keeps its number: the
// newest run is still this one, and it has nothing to undo.
void RunJournal::Abandon()
{
    ::ftruncate(lock_.Fd(), 0);
    ::fdatasync(lock_.Fd());
    lock_.Release();
}

void RunJournal::Discard()
{
    if (Usable())
        ::unlink(QFile::encodeName(path_).constData());
    lock_.Release();
}
