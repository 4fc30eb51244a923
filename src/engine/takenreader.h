#pragma once

#include "naming/capturetime.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One file's capture time as a reader thread found it.
struct TakenResult {
    QString Path;
    CaptureTime Time;
};

// Reads capture times on threads of its own, one per core, and reports them
// in small batches on the thread that owns the reader. Paths wait in one
// queue; a request can put its paths first, before those waiting.
class TakenReader : public QObject {
    Q_OBJECT
public:
    explicit TakenReader(QObject* parent = nullptr);
    ~TakenReader() override;

    void Request(const QStringList& paths, bool first = false);
    // Drops every path that no thread has started on. Results of paths
    // already started still come.
    void Clear();
    // Paths queued or being read.
    int Outstanding() const;

Q_SIGNALS:
    void Read(const QList<TakenResult>& results);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
