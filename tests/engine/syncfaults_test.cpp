// A run whose flush to disk fails (the fault shim fails the named sync
// calls with EIO in a child run): the failure is logged with its reason and
// the summary never counts those files as done.
#include "support/faults.h"
#include "support/fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct ChildRun {
    QStringList Logged;  // its log lines
    QString Summary;     // its status-bar summary
};

ChildRun RunWithFailingSync(const QStringList& arguments, const QString& failing, const QString& root)
{
    QProcessEnvironment environment = WithFaults({{QStringLiteral("ZANVERO_FAULT_SYNC"), failing}});
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(ZANVERO_KILLCHILD), arguments);
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {QString::fromLocal8Bit(child.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts), out.value(out.size() - 1)};
}

TEST(FailingSync, IsLoggedAndNeverCountedAsDone)
{
    struct Case {
        const char* What;
        bool Copy;
        const char* Failing;
        const char* NotSaved; // the folder whose flush fails: "src" or "out"
        const char* Summary;
    };
    const Case cases[] = {
        {"the copies' file system", true, "syncfs", "out",
         "Copied 0 files, not saved to disk, undo with Edit > Undo Last Run"},
        // The journal's own flush fails as well: no undo is offered.
        {"the renamed files' folder", false, "fsync", "src", "Renamed 0 files, not saved to disk"},
        {"nothing", true, "none", nullptr, "Copied 3 files, undo with Edit > Undo Last Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString src = tmp.filePath(QStringLiteral("src"));
        const QString out = tmp.filePath(QStringLiteral("out"));
        QDir().mkpath(src);
        QDir().mkpath(out);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            WriteFile(src + u'/' + QLatin1String(name), name);
        const QStringList arguments = c.Copy ? QStringList {"copy", src, out} : QStringList {"rename", src};

        const ChildRun run = RunWithFailingSync(arguments, QLatin1String(c.Failing), tmp.path());

        const QStringList notSaved = run.Logged.filter(QStringLiteral("Not saved to disk: "));
        if (c.NotSaved)
            EXPECT_EQ(notSaved, QStringList {QStringLiteral("Not saved to disk: ") + tmp.filePath(QLatin1String(c.NotSaved))
                                             + QStringLiteral(": Input/output error")})
                << run.Logged.join(u'\n').toStdString();
        else
            EXPECT_EQ(notSaved, QStringList());
        EXPECT_EQ(run.Summary, QLatin1String(c.Summary));
        // The files themselves are there: only their flush failed.
        EXPECT_EQ(QDir(c.Copy ? out : src).entryList(QDir::Files),
                  (QStringList {"new-00001.jpg", "new-00002.jpg", "new-00003.jpg"}));
    }
}
} // namespace
