/*
 * Splits the path list into pieces of 64, claimed through the atomic counter nextPiece_. The
 * background thread and the caller of Stamps therefore fill disjoint ranges of stamps_ without a
 * lock. Joining the thread in Stamps makes all of its writes visible to the caller.
 */
#include "platform/stampreader.h"

#include <algorithm>

namespace {
// Small enough that both threads end at about the same moment.
constexpr size_t PieceSize = 64;
} // namespace

StampReader::StampReader(std::vector<QString> paths, FileSystemIds& ids)
    : paths_(std::move(paths)), ids_(ids), stamps_(paths_.size())
{
    if (!paths_.empty())
        thread_ = std::thread([this] { ReadPieces(); });
}

StampReader::~StampReader()
{
    stop_.store(true);
    if (thread_.joinable())
        thread_.join();
}

const std::vector<FileStamp>& StampReader::Stamps()
{
    ReadPieces();
    if (thread_.joinable())
        thread_.join();
    return stamps_;
}

void StampReader::ReadPieces()
{
    while (!stop_.load(std::memory_order_relaxed)) {
        const size_t first = nextPiece_.fetch_add(1) * PieceSize;
        if (first >= paths_.size())
            return;
        const size_t last = std::min(first + PieceSize, paths_.size());
        for (size_t i = first; i < last; ++i)
            stamps_[i] = StampOf(paths_[i], ids_);
    }
}
