#include "engine/runjournal.h"

#include "engine/journalformat.h"
#include "platform/durable.h"
#include "platform/fileops.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fmt = journalformat;

namespace {
// Records between two flushes to disk.
constexpr int FlushBatch = 4096;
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

QByteArrayList PlanFields(const PlannedEntry& entry)
{
    return QByteArrayList { "P", fmt::PathField(entry.Source), fmt::PathField(entry.Target), fmt::PathField(entry.Temp) }
        + fmt::StampFields(entry.SourceStamp);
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
    : path_(std::move(path)), runId_(std::move(runId)), fd_(fd), chain_(fmt::ChainStart)
{
}

RunJournal::~RunJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<RunJournal> RunJournal::Begin(JournalMode mode, std::vector<PlannedEntry>& plan, QString& why)
{
    if (!MakeJournalFolder(why))
        return nullptr;
    const QString runId = NewRunId();
    const QString path = JournalFolder() + u'/' + runId + Suffix;
    // Written under a name of its own first: a journal is never seen without its whole plan.
    const QString part = path + QStringLiteral(".part");
    const int fd = ::open(QFile::encodeName(part).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = QStringLiteral("%1: %2").arg(part, SystemText());
        return nullptr;
    }
    std::unique_ptr<RunJournal> journal(new RunJournal(part, runId, fd));
    const QByteArray text = journal->PlanText(mode, plan);
    // The plan and the journal's name are on disk before any file is touched.
    const bool written = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size()
        && ::fdatasync(fd) == 0 && MoveNoReplace(part, path);
    if (written)
        journal->path_ = path;
    if (!written || !SyncFolder(JournalFolder())) {
        why = QStringLiteral("%1: %2").arg(journal->path_, SystemText());
        journal->Abandon();
        return nullptr;
    }
    Prune();
    return journal;
}

QByteArray RunJournal::PlanText(JournalMode mode, std::vector<PlannedEntry>& plan)
{
    const bool copy = mode == JournalMode::Copy;
    QByteArray text = fmt::Line({ "ZANVERO-RUN-JOURNAL", "1", copy ? "copy" : "rename",
                                  QByteArray::number(static_cast<qsizetype>(plan.size())) },
                                chain_);
    for (size_t i = 0; i < plan.size(); ++i) {
        if (copy)
            plan[i].Temp = QFileInfo(plan[i].Target).path() + QStringLiteral("/.zanvero-copy-") + runId_ + u'-'
                + QString::number(i);
        text += fmt::Line(PlanFields(plan[i]), chain_);
    }
    return text + fmt::Line({ "S" }, chain_);
}

bool RunJournal::Copied(int i, const FileStamp& copy, QString& why)
{
    return Record(QByteArrayList { "C", QByteArray::number(i) } + fmt::StampFields(copy), why);
}

bool RunJournal::Replacing(int i, const TrashSlot& slot, const FileStamp& replaced, QString& why)
{
    return Record(QByteArrayList { "T", QByteArray::number(i), fmt::PathField(slot.FilesPath),
                                   fmt::PathField(slot.InfoPath) }
                      + fmt::StampFields(replaced),
                  why);
}

bool RunJournal::Done(int i, QString& why)
{
    return Record({ "D", QByteArray::number(i) }, why);
}

bool RunJournal::Finish(QString& why)
{
    return Flush(why) && Record({ "E" }, why) && Flush(why);
}

bool RunJournal::Record(const QByteArrayList& fields, QString& why)
{
    if (fd_ < 0)
        return false;
    const QByteArray line = fmt::Line(fields, chain_);
    if (::write(fd_, line.constData(), static_cast<size_t>(line.size())) != line.size()) {
        why = QStringLiteral("%1: %2").arg(path_, errno ? SystemText() : QStringLiteral("disk full"));
        Abandon();
        return false;
    }
    return ++unflushed_ < FlushBatch || Flush(why);
}

bool RunJournal::Flush(QString& why)
{
    if (fd_ < 0)
        return false;
    unflushed_ = 0;
    if (::fdatasync(fd_) == 0)
        return true;
    why = QStringLiteral("%1: %2").arg(path_, SystemText());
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
