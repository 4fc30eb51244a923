/*
 * Timing and reporting helpers for benchmarks. MedianMs times repeated work with an untimed
 * prepare step, and MedianCommandMs builds on it to time an external program run to completion.
 * Report and ReportRatio print one line per result and flush it, so each result shows at once even
 * when stdout is a pipe.
 */
#include "support/harness.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle two: {3,1,4,2} sorts to {1,2,3,4}, giving (2+3)/2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
} // namespace

double MedianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

double MedianCommandMs(int runs, const QString& program, const QStringList& arguments,
                       const std::function<void()>& prepare)
{
    bool failed = false;
    // Starting and ending the process fall inside the timed work, so startup cost is counted. One
    // failing run turns the whole result into -1.
    const double ms = MedianMs(runs, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            failed = true;
    }, prepare);
    return failed ? -1 : ms;
}

void Report(const QString& name, double value, const QString& unit)
{
    std::printf("%s: %.3f %s\n", qPrintable(name), value, qPrintable(unit));
    std::fflush(stdout);
}

void ReportRatio(const QString& name, double ours, double anchor)
{
    // An anchor of 0 or below, such as the -1 from MedianCommandMs, prints n/a instead of
    // dividing.
    if (anchor <= 0)
        std::printf("%s.ratio: n/a (anchor missing)\n", qPrintable(name));
    else
        std::printf("%s.ratio: %.3f\n", qPrintable(name), ours / anchor);
    std::fflush(stdout);
}

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // waitForFinished(-1) waits with no time limit.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
