/*
 * Keeps a text box's text in one QString and a sorted vector of line start offsets, and every edit
 * updates both together. SetText rebuilds the starts from scratch. Append adds a line feed and the
 * new starts without scanning the old text again. Replace erases, shifts and inserts starts around
 * the edited span. The read functions find a line by binary search over the starts, and find where
 * it ends by looking at the next start.
 */
#include "ui/memotext.h"

#include <algorithm>

namespace {
constexpr QChar LineFeed = u'\n';

// Capacity for at least needed, growing by half so that many small appends
// copy the buffer only a few times.
qsizetype Grown(qsizetype capacity, qsizetype needed)
{
    // For example, a capacity of 100 and a need of 120 gives 150, while a need of 200 gives 200.
    return needed <= capacity ? capacity : std::max(needed, capacity + capacity / 2);
}
} // namespace

void TMemoText::SetText(QString text)
{
    text_ = std::move(text);
    // The first line always starts at 0, so starts_ is never empty and LineCount is at least one,
    // even for empty text.
    starts_ = {0};
    AddStarts(text_, 0);
}

void TMemoText::Append(QString text)
{
    if (IsEmpty()) {
        SetText(std::move(text));
        return;
    }
    // The added text begins one past the old size, after the line feed put before it: an old size
    // of 10 gives offset 11.
    const qsizetype offset = text_.size() + 1;
    text_.reserve(Grown(text_.capacity(), offset + text.size()));
    text_.append(LineFeed);
    text_.append(text);
    starts_.push_back(offset);
    AddStarts(text, offset);
}

void TMemoText::AddStarts(QStringView text, qsizetype offset)
{
    qsizetype added = 0;
    // The line feeds are counted first, so the vector grows at most once per call.
    for (qsizetype at = text.indexOf(LineFeed); at >= 0; at = text.indexOf(LineFeed, at + 1))
        ++added;
    const qsizetype needed = qsizetype(starts_.size()) + added;
    starts_.reserve(size_t(Grown(qsizetype(starts_.capacity()), needed)));
    for (qsizetype at = text.indexOf(LineFeed); at >= 0; at = text.indexOf(LineFeed, at + 1))
        starts_.push_back(offset + at + 1);
}

void TMemoText::Replace(qsizetype position, qsizetype length, QStringView text)
{
    text_.replace(position, length, text.data(), text.size());
    // Line starts inside the replaced span go; those after it move.
    auto first = std::upper_bound(starts_.begin(), starts_.end(), position);
    auto last = std::upper_bound(first, starts_.end(), position + length);
    auto kept = starts_.erase(first, last);
    // Example: for text abcd\nefg\nhi the starts are {0,5,9}. Replace(4,2,"x") erases 5, shifts 9
    // by 1-2 to 8 and adds nothing, which gives {0,8} for abcdxfg\nhi.
    const qsizetype shift = text.size() - length;
    for (auto at = kept; at != starts_.end(); ++at)
        *at += shift;
    std::vector<qsizetype> added;
    for (qsizetype at = text.indexOf(LineFeed); at >= 0; at = text.indexOf(LineFeed, at + 1))
        added.push_back(position + at + 1);
    starts_.insert(kept, added.begin(), added.end());
}

int TMemoText::LineOf(qsizetype position) const
{
    // A start equal to position counts as at or before it, so a line's first position belongs to
    // that line.
    return int(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
}

qsizetype TMemoText::LineEnd(int line) const
{
    // The last line runs to the end of the text; any other line ends one before the next start, at
    // its line feed.
    return line + 1 < LineCount() ? starts_[size_t(line) + 1] - 1 : text_.size();
}

QStringView TMemoText::Line(int line) const
{
    const qsizetype start = LineStart(line);
    return QStringView(text_).mid(start, LineEnd(line) - start);
}
