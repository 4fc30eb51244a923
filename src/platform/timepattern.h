#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A QLocale time format compiled into pieces that render without asking
// QLocale again: literals, the hour, minute and second fields (with the
// locale's own digits) and the AM/PM and zone texts. Every field text comes
// from QLocale itself, so the result equals QLocale::toString(QTime, format).
// A format with a field it does not know, or one whose rendering disagrees
// with QLocale on a set of probe times, is not usable; callers then ask
// QLocale directly.
class TimePattern {
public:
    TimePattern(const QLocale& locale, const QString& format);

    bool IsUsable() const { return usable_; }
    void AppendTo(QString& out, int hour, int minute, int second) const;

private:
    enum class PieceKind { Literal, Hour24, Hour12, Minute, Second, AmPm, Zone };
    struct Piece {
        PieceKind Kind;
        int Table; // index into numbers_ / amPm_, or the literal's index
    };

    bool Compile(const QString& format);
    int AddNumberTable(const QString& token, int count, int field);
    void AddAmPm(const QString& token);
    void RefreshZone() const;
    bool AgreesWithLocale(const QString& format) const;

    QLocale locale_;
    bool usable_ = false;
    std::vector<Piece> pieces_;
    QStringList literals_;
    std::vector<std::vector<QString>> numbers_;
    std::vector<std::array<QString, 2>> amPm_;
    mutable QString zone_;
    mutable long long zoneCheckedAt_ = -1;
};
