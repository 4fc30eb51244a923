/*
 * Starts the ZANVERO_KILLCHILD helper program as a child process so tests can hold a rename run
 * part-way or run one to the end. HeldRun starts the child with "rename", the folder and "hold".
 * WaitUntilHeld blocks until the child prints "holding". After that, either Release lets the child
 * finish or Kill stops it with SIGKILL. The destructor kills a child that is still running.
 * RunChild instead runs the child to completion, optionally behind a wrapper command, and reports
 * whether it exited normally with code 0.
 */
#include "heldrun.h"

#include <csignal>

HeldRun::HeldRun(const QString& folder)
{
    child_.start(QStringLiteral(ZANVERO_KILLCHILD), {QStringLiteral("rename"), folder, QStringLiteral("hold")});
}

HeldRun::~HeldRun()
{
    if (child_.state() != QProcess::NotRunning)
        Kill();
}

bool HeldRun::WaitUntilHeld()
{
    // Returns false if the child never started.
    if (!child_.waitForStarted())
        return false;
    for (;;) {
        // Waits up to 30 seconds for each complete line and gives up when no data comes in that
        // time.
        while (!child_.canReadLine())
            if (!child_.waitForReadyRead(30000))
                return false;
        // Other output lines are read and skipped until the hold line appears.
        if (child_.readLine() == "holding\n")
            return true;
    }
}

void HeldRun::Release()
{
    child_.write("\n");
    // Closing the write channel after the newline means the child sees end of input if it reads
    // again.
    child_.closeWriteChannel();
    child_.waitForFinished(30000);
}

void HeldRun::Kill()
{
    ::kill(static_cast<pid_t>(child_.processId()), SIGKILL);
    child_.waitForFinished(30000);
}

bool RunChild(const QString& folder, const QStringList& wrapper)
{
    QStringList command = wrapper;
    // Any wrapper words come first, so takeFirst later gives the program to start, either the
    // wrapper or the helper.
    command << QStringLiteral(ZANVERO_KILLCHILD) << QStringLiteral("rename") << folder;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A clock set back for the run, not for the files' times it reads.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // A wrapper that preloads a library comes before AddressSanitizer's runtime in a sanitizer build.
    if (!wrapper.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    child.setProcessEnvironment(environment);
    child.start(command.takeFirst(), command);
    // Success requires the child to finish within 60 seconds, exit normally rather than by a
    // signal, and return code 0.
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}
