#pragma once

#include "platform/filestamp.h"

#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Reads the stamps of many files on a thread of its own, started at once,
// so that the reading goes on while its owner does other work; whoever asks
// for the stamps before they are all read helps read the rest. A status
// query costs about the same on either core, so two readers take half the
// time of one.
class StampReader {
public:
    // The file systems are looked up in `ids`, which must outlive the reader.
    StampReader(std::vector<QString> paths, FileSystemIds& ids);
    // Stops the reading and waits for its thread.
    ~StampReader();
    StampReader(const StampReader&) = delete;
    StampReader& operator=(const StampReader&) = delete;

    // The stamp of each path, in their order (invalid where nothing is
    // found). Waits for the reading to end; call from the owner's thread.
    const std::vector<FileStamp>& Stamps();

private:
    // Reads pieces of the list until none is left (or stop is asked).
    void ReadPieces();

    std::vector<QString> paths_;
    FileSystemIds& ids_;
    std::vector<FileStamp> stamps_;
    std::atomic<size_t> nextPiece_ {0};
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};
