#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The error log's lines not yet shown, and the blink of its tab caption.
// The window moves the pending lines into its text box once a handler ends
// and drives Tick() from a 300 ms timer while TimerEnabled() is true.
class ErrorLog {
public:
    static inline const QString RestCaption = QStringLiteral("Error Log");
    static inline const QString DarkCaption = QStringLiteral("   ");

    // Appends one line; restarts the blink count at 6 and enables the timer.
    void AddLog(const QString& line);
    // The lines added since the last call, oldest first.
    QStringList TakePending();
    // The same lines joined by line feeds, in one text.
    QString TakePendingText();
    bool HasPending() const { return !lineEnds_.empty(); }
    // Drops the pending lines (the window empties its text box); the blink goes on.
    void Clear();

    // One timer tick: counts down, returns the caption to show.
    QString Tick();
    bool TimerEnabled() const { return timerEnabled_; }
    int LogBlinkCount() const { return blinkCount_; }
    QString Caption() const { return caption_; }

private:
    // The pending lines back to back in one buffer, with where each ends: a
    // string per line would cost more than the line itself.
    QString pending_;
    std::vector<qsizetype> lineEnds_;
    int blinkCount_ = 0;
    bool timerEnabled_ = false;
    QString caption_ = RestCaption;
};
