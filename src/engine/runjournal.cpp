#include "engine/runjournal.h"

#include "engine/journalformat.h"
#include "platform/durable.h"
#include "platform/fileops.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
const QString Suffix = QStringLiteral(".journal");

QString SystemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool MakeJournalFolder(QString& why)
{
    const QString folder = JournalFolder();
    QDir().mkpath(QFileInfo(folder).path());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = QStringLiteral("the folder %1 cannot be made").arg(folder);
        return false;
    }
    if (st.st_uid != ::getuid()) {
        why = QStringLiteral("the folder %1 is not yours").arg(folder);
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        why = QStringLiteral("the folder %1 is open to others").arg(folder);
        return false;
    }
    return true;
}

// Sortable by time: the newest journal has the greatest name.
QString NewRunId()
{
    static std::atomic<int> runs = 0;
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + u'-'
        + QString::number(::getpid()) + u'-' + QString::number(++runs).rightJustified(4, u'0');
}

void Prune()
{
    QStringList paths = JournalPaths();
    while (paths.size() > KeptJournals)
        QFile::remove(paths.takeFirst());
    // Plans of runs that were stopped before they began.
    const QDir folder(JournalFolder());
    const QDateTime aWhileAgo = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& part : folder.entryInfoList({ QStringLiteral("*.part") }, QDir::Files | QDir::Hidden))
        if (part.lastModified() < aWhileAgo)
            QFile::remove(part.filePath());
}

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

QString JournalFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QStringLiteral("/zanvero");
}

QStringList JournalPaths()
{
    const QDir folder(JournalFolder());
    QStringList paths;
    for (const QString& name : folder.entryList({ QStringLiteral("*") + Suffix }, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QString LastJournalPath()
{
    const QStringList paths = JournalPaths();
    return paths.isEmpty() ? QString() : paths.last();
}

RunJournal::RunJournal(QString path, QString runId, int fd)
    : path_(std::move(path)), runId_(std::move(runId)), fd_(fd), chain_(fmt::ChainStart), lastFlushNs_(NowNs())
{
}

RunJournal::~RunJournal()
{
    QString why;
    if (fd_ >= 0 && Write(why))
        ::close(fd_);
}

std::unique_ptr<RunJournal> RunJournal::Open(QString& why)
{
    if (!MakeJournalFolder(why))
        return nullptr;
    const QString runId = NewRunId();
    // Written under a name of its own first: a journal is never seen without its whole plan.
    const QString part = JournalFolder() + u'/' + runId + Suffix + QStringLiteral(".part");
    const int fd = ::open(QFile::encodeName(part).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = QStringLiteral("%1: %2").arg(part, SystemText());
        return nullptr;
    }
    return std::unique_ptr<RunJournal>(new RunJournal(part, runId, fd));
}

bool RunJournal::WritePlan(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why)
{
    const QString path = JournalFolder() + u'/' + runId_ + Suffix;
    // The plan and the journal's name are on disk before any file is touched.
    errno = 0;
    const bool written = PutPlan(mode, plan) && ::fdatasync(fd_) == 0 && MoveNoReplace(path_, path);
    if (written)
        path_ = path;
    if (!written || !SyncFolder(JournalFolder())) {
        why = QStringLiteral("%1: %2").arg(path_, errno ? SystemText() : QStringLiteral("disk full"));
        Abandon();
        return false;
    }
    lastFlushNs_ = NowNs();
    Prune();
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
        .Field("ZANVERO-RUN-JOURNAL").Field("1").Field(copy ? "copy" : "rename")
        .Number(static_cast<std::int64_t>(plan.size())).End();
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
    if (fd_ < 0)
        return false;
    fmt::LineBuilder(pending_, chain_).Field("C").Number(i).Stamp(copy).End();
    return Write(why);
}

bool RunJournal::Replacing(int i, const TrashSlot& slot, const FileStamp& replaced, QString& why)
{
    if (fd_ < 0)
        return false;
    fmt::LineBuilder(pending_, chain_).Field("T").Number(i).Path(slot.FilesPath).Path(slot.InfoPath)
        .Stamp(replaced).End();
    return Write(why);
}

bool RunJournal::Done(int i, QString& why)
{
    if (fd_ < 0)
        return false;
    fmt::LineBuilder(pending_, chain_).Field("D").Number(i).End();
    return ++pendingRecords_ < WriteBatch || Write(why);
}

bool RunJournal::Finish(QString& why)
{
    if (fd_ < 0 || !Write(why) || !Flush(why))
        return false;
    // Every record is on disk before the mark that says the run ended.
    fmt::LineBuilder(pending_, chain_).Field("E").End();
    return Write(why) && Flush(why);
}

bool RunJournal::Write(QString& why)
{
    if (fd_ < 0)
        return false;
    errno = 0;
    if (!Put())
        return Failed(why);
    return NowNs() - lastFlushNs_ < FlushInterval.count() || Flush(why);
}

bool RunJournal::Put()
{
    if (!pending_.isEmpty()
        && ::write(fd_, pending_.constData(), static_cast<size_t>(pending_.size())) != pending_.size())
        return false;
    pending_.resize(0); // keeps its room for the next batch
    pendingRecords_ = 0;
    return true;
}

bool RunJournal::Flush(QString& why)
{
    if (fd_ < 0)
        return false;
    lastFlushNs_ = NowNs();
    return ::fdatasync(fd_) == 0 || Failed(why);
}

bool RunJournal::Failed(QString& why)
{
    why = QStringLiteral("%1: %2").arg(path_, errno ? SystemText() : QStringLiteral("disk full"));
    Abandon();
    return false;
}

// A journal that cannot be written in full would mislead an undo: it goes.
void RunJournal::Abandon()
{
    ::close(fd_);
    fd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
}
