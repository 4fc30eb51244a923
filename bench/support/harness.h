#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs `work` `runs` times (each after `prepare`, which is not timed) and
// returns the median wall time in milliseconds.
double MedianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});
// Runs a command line `runs` times (after `prepare`) and returns the median
// wall time in milliseconds; output is discarded. Returns -1 when the program
// is missing or fails.
double MedianCommandMs(int runs, const QString& program, const QStringList& arguments,
                       const std::function<void()>& prepare = {});
// Prints "name: value unit".
void Report(const QString& name, double value, const QString& unit = QStringLiteral("ms"));
// Prints "name.ratio: x" (ours over the anchor), or that the anchor is missing.
void ReportRatio(const QString& name, double ours, double anchor);
// Runs a program to its end, its output dropped; true when it succeeded.
bool Run(const QString& program, const QStringList& arguments);
