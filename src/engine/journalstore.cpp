#include "engine/journalstore.h"

#include "platform/durable.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Prefix = QStringLiteral("run-");
const QString Suffix = QStringLiteral(".journal");
constexpr int NumberDigits = 8;
// A reader that only looks holds the shared lock for the moment it reads;
// whoever wants the journal for itself waits this long for such readers.
constexpr int LookersWaitMs = 200;

// The number of a numbered journal's name; -1 for any other name.
qint64 NumberOf(const QString& name)
{
    if (!name.startsWith(Prefix) || !name.endsWith(Suffix))
        return -1;
    const QStringView digits = QStringView(name).sliced(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const qint64 number = ok ? digits.toLongLong(&ok) : -1;
    return ok ? number : -1;
}

struct Listed {
    QString Name;
    qint64 Number = -1; // -1: an earlier version's clock-named journal
};

// Earlier versions' journals first, by name (their names sort by time), then by number.
bool Older(const Listed& a, const Listed& b)
{
    if ((a.Number < 0) != (b.Number < 0))
        return a.Number < 0;
    return a.Number < 0 ? a.Name < b.Name : a.Number < b.Number;
}

std::vector<Listed> ListJournals(const QString& folder)
{
    std::vector<Listed> journals;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::Hidden | QDir::System))
        journals.push_back({name, NumberOf(name)});
    std::sort(journals.begin(), journals.end(), Older);
    return journals;
}

QString SystemText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool MakeFolder(const QString& folder, QString& why)
{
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

// Locks an open journal without waiting for a run; false with the
// descriptor closed when another holds it.
bool LockNow(int fd, int kind)
{
    QDeadlineTimer lookers(kind == LOCK_EX ? LookersWaitMs : 0);
    while (::flock(fd, kind | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || lookers.hasExpired()) {
            ::close(fd);
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

// Plans of runs of earlier versions that were stopped before they began.
void RemoveStaleParts(const QString& folder)
{
    const QDateTime aWhileAgo = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo& part : QDir(folder).entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
        if (part.lastModified() < aWhileAgo)
            QFile::remove(part.filePath());
}
} // namespace

JournalStore::JournalStore()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    folder_ = QDir::cleanPath(state) + QStringLiteral("/zanvero");
}

QStringList JournalStore::Paths() const
{
    QStringList paths;
    for (const Listed& journal : ListJournals(folder_))
        paths.append(folder_ + u'/' + journal.Name);
    return paths;
}

std::optional<NewJournal> JournalStore::Begin(QString& why) const
{
    if (!MakeFolder(folder_, why))
        return std::nullopt;
    const std::vector<Listed> journals = ListJournals(folder_);
    qint64 number = journals.empty() ? 0 : std::max<qint64>(journals.back().Number, 0);
    for (;;) {
        ++number;
        const QString path = folder_ + u'/' + Prefix + QString::number(number).rightJustified(NumberDigits, u'0') + Suffix;
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Only a reader that looks can hold it now, and only for a moment.
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            return NewJournal {path, number, JournalLock(fd)};
        }
        if (errno != EEXIST) {
            why = QStringLiteral("%1: %2").arg(path, SystemText());
            return std::nullopt;
        }
        // Taken by another window that began at the same moment: the next one.
    }
}

LastRun JournalStore::Latest(JournalAccess access) const
{
    LastRun run;
    for (int tries = 0; tries < 100; ++tries) {
        const std::vector<Listed> journals = ListJournals(folder_);
        if (journals.empty())
            return run;
        run.Path = folder_ + u'/' + journals.back().Name;
        const int fd = ::open(QFile::encodeName(run.Path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            continue; // pruned or discarded meanwhile
        if (fd >= 0 && !LockNow(fd, access == JournalAccess::Take ? LOCK_EX : LOCK_SH)) {
            run.Is = LastRun::State::Busy;
            return run;
        }
        JournalLock lock(fd);
        // A run that began meanwhile is the newest now.
        const std::vector<Listed> now = ListJournals(folder_);
        if (now.empty() || now.back().Name != journals.back().Name)
            continue;
        const JournalRead read = ReadJournalAt(fd, run.Path, run.Read, run.Why);
        run.Is = read == JournalRead::Whole ? LastRun::State::Readable
            : read == JournalRead::NoRecord ? LastRun::State::NoRecord : LastRun::State::Refused;
        if (access == JournalAccess::Take)
            run.Lock = std::move(lock);
        return run;
    }
    run.Is = LastRun::State::Busy;
    return run;
}

void JournalStore::Prune() const
{
    std::vector<Listed> journals = ListJournals(folder_);
    if (static_cast<int>(journals.size()) > KeptJournals)
        journals.resize(journals.size() - KeptJournals);
    else
        journals.clear();
    for (const Listed& journal : journals) {
        const QByteArray path = QFile::encodeName(folder_ + u'/' + journal.Name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                ::unlink(path.constData());
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData()); // removed while held: no one else is in it
        ::close(fd);
    }
    RemoveStaleParts(folder_);
}

QString BusyJournalText()
{
    return QStringLiteral("Another Zanvero window is working on the last run.");
}

QString JournalFolder()
{
    return JournalStore().Folder();
}

QStringList JournalPaths()
{
    return JournalStore().Paths();
}

QString LastJournalPath()
{
    const QStringList paths = JournalPaths();
    return paths.isEmpty() ? QString() : paths.last();
}
