#pragma once

#include <QtGlobal>

#include <deque>

class TMemoLayout;

// The heights of the last lines of a text box, just enough of them to fill
// its view. The scroll range needs them after every append; kept here, an
// append lays out only the lines it adds, not the whole bottom of the view.
class TMemoTail {
public:
    // The first of the lines at the end that fit together in height pixels
    // (the last line when even it does not fit).
    int FirstFitting(const TMemoLayout& layout, int lineCount, qreal width, qreal height);
    // Lines up to last (as numbered before the edit) changed, and the number
    // of lines grew by added (negative when lines went).
    void Edited(int last, int added);
    void Invalidate() { valid_ = false; }

private:
    void LayNewLines(const TMemoLayout& layout, int lineCount, qreal height);
    void Trim(qreal height);

    // Heights of the lines first_ to count_ - 1.
    std::deque<qreal> heights_;
    qreal total_ = 0;
    int first_ = 0;
    int count_ = 0;
    qreal width_ = 0;
    qreal height_ = 0;
    bool valid_ = false;
};
