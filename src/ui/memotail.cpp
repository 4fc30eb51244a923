#include "ui/memotail.h"

#include "ui/memolayout.h"

int TMemoTail::FirstFitting(const TMemoLayout& layout, int lineCount, qreal width, qreal height)
{
    if (!valid_ || width != width_ || height != height_ || lineCount < count_) {
        heights_.clear();
        total_ = 0;
        first_ = count_ = 0;
        width_ = width;
        height_ = height;
        valid_ = true;
    }
    LayNewLines(layout, lineCount, height);
    Trim(height);
    qreal used = 0;
    int fitting = 0;
    for (auto at = heights_.rbegin(); at != heights_.rend() && used + *at <= height; ++at) {
        used += *at;
        ++fitting;
    }
    return std::max(0, lineCount - std::max(fitting, 1));
}

// Lays out the lines added since the last call, from the last one back, and
// stops once they alone overflow the height: the older tail no longer counts.
void TMemoTail::LayNewLines(const TMemoLayout& layout, int lineCount, qreal height)
{
    std::deque<qreal> added;
    qreal sum = 0;
    int line = lineCount - 1;
    for (; line >= count_ && sum <= height; --line) {
        added.push_front(TMemoLayout::Height(*layout.Lay(line)));
        sum += added.front();
    }
    if (line >= count_) {
        heights_.clear();
        total_ = 0;
        first_ = line + 1;
    }
    heights_.insert(heights_.end(), added.begin(), added.end());
    total_ += sum;
    count_ = lineCount;
}

// Drops the oldest heights while the rest still overflow the height.
void TMemoTail::Trim(qreal height)
{
    while (heights_.size() > 1 && total_ - heights_.front() > height) {
        total_ -= heights_.front();
        heights_.pop_front();
        ++first_;
    }
}

void TMemoTail::Edited(int last, int added)
{
    if (!valid_)
        return;
    if (last >= first_) {
        valid_ = false;
        return;
    }
    first_ += added;
    count_ += added;
}
