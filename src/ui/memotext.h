#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The text of a multi-line text box: every line back to back in one buffer,
// separated by line feeds, and where each line starts. A line costs its
// characters plus one integer; there is no object per line.
class TMemoText {
public:
    // Takes the text over without copying it.
    void SetText(QString text);
    // Adds the text as new line(s) at the end: a line break first unless the
    // box is empty. Into an empty box the text is moved, not copied.
    void Append(QString text);
    // Replaces the length characters at position by text.
    void Replace(qsizetype position, qsizetype length, QStringView text);

    const QString& Text() const { return text_; }
    qsizetype Size() const { return text_.size(); }
    bool IsEmpty() const { return text_.isEmpty(); }
    int LineCount() const { return int(starts_.size()); }
    // The line that holds position (a line's end, before its line feed, is in it).
    int LineOf(qsizetype position) const;
    qsizetype LineStart(int line) const { return starts_[size_t(line)]; }
    // Where the line ends, before its line feed.
    qsizetype LineEnd(int line) const;
    QStringView Line(int line) const;
    QString Mid(qsizetype position, qsizetype length) const { return text_.mid(position, length); }

private:
    // Records a line start after every line feed in text, which sits at offset.
    void AddStarts(QStringView text, qsizetype offset);

    QString text_;
    std::vector<qsizetype> starts_ {0};
};
