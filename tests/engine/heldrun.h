#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A rename run of every file of a folder in a process of its own (the kill
// child), as another window's run: held after its first file until it is
// released or killed. Killed at the end of the scope if still running.
class HeldRun {
public:
    explicit HeldRun(const QString& folder);
    ~HeldRun();
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    // True once the run has done its first file and waits.
    bool WaitUntilHeld();
    // Lets the run go on to its end.
    void Release();
    // SIGKILL, as a crash or a power cut would stop it.
    void Kill();

private:
    QProcess child_;
};

// Runs the kill child on a folder to its end, started through `wrapper`
// (a program and its arguments) when one is given; true when it ended well.
bool RunChild(const QString& folder, const QStringList& wrapper = {});
