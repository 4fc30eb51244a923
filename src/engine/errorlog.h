#pragma once

#include <QString>
#include <QStringList>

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
    bool HasPending() const { return !pending_.isEmpty(); }
    // Drops the pending lines (the window empties its text box); the blink goes on.
    void Clear();

    // One timer tick: counts down, returns the caption to show.
    QString Tick();
    bool TimerEnabled() const { return timerEnabled_; }
    int LogBlinkCount() const { return blinkCount_; }
    QString Caption() const { return caption_; }

private:
    QStringList pending_;
    int blinkCount_ = 0;
    bool timerEnabled_ = false;
    QString caption_ = RestCaption;
};
