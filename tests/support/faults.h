#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a child process with the fault shim (tests/faultshim)
// preloaded, for a failure or a kill at one exact point of its run. `faults`
// holds the shim's variables, e.g. {"ZANVERO_FAULT_SYNC", "syncfs"}.
QProcessEnvironment WithFaults(const QList<std::pair<QString, QString>>& faults,
                               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
