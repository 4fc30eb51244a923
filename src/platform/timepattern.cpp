/*
 * Compiles a QLocale time format once into pieces plus lookup tables, so rendering becomes
 * indexing. Compile turns quoted text and non-letters into literals. Each h, H, m or s run becomes
 * a table of the locale's text for every value, an a/A(p) field becomes the AM and PM strings, and
 * a single t becomes the zone text, refetched at most once per coarse second. The constructor then
 * renders probe times with AppendTo and compares them to QLocale::toString. A mismatch or an
 * unknown letter marks the pattern unusable.
 */
#include "platform/timepattern.h"

#include <QTime>

#include <ctime>

namespace {
enum Field { HourField, MinuteField, SecondField };

// Only the chosen field is set, so rendering with a one-field token yields just that field's text.
QTime TimeWith(int field, int value)
{
    switch (field) {
    case HourField:
        return QTime(value, 0, 0);
    case MinuteField:
        return QTime(0, value, 0);
    default:
        return QTime(0, 0, value);
    }
}

int RunLength(const QString& text, qsizetype at)
{
    // Counts identical characters from `at`; for "hh:mm" at 0 it gives 2.
    qsizetype end = at;
    while (end < text.size() && text.at(end) == text.at(at))
        ++end;
    return static_cast<int>(end - at);
}

// Qt reads 'a' or 'A', optionally followed by 'p' or 'P', as one AM/PM field.
int AmPmLength(const QString& text, qsizetype at)
{
    // Gives 2 for "ap", "AP" or mixed case, and 1 for a lone a or A.
    return at + 1 < text.size() && text.at(at + 1).toLower() == u'p' ? 2 : 1;
}

bool HasAmPm(const QString& format)
{
    bool quoted = false;
    for (const QChar c : format) {
        // Each quote flips the state, so a or A inside quoted text does not count. A doubled quote
        // flips twice and leaves the state as it was.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return true;
    }
    return false;
}

long long CoarseSeconds()
{
    timespec now {};
    // The coarse clock is cheap to read, and only whole seconds are used.
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec;
}
} // namespace

TimePattern::TimePattern(const QLocale& locale, const QString& format) : locale_(locale)
{
    usable_ = Compile(format) && AgreesWithLocale(format);
}

int TimePattern::AddNumberTable(const QString& token, int count, int field)
{
    std::vector<QString> table;
    table.reserve(count);
    // Each value is its own index, so AppendTo indexes directly by hour, minute or second.
    for (int value = 0; value < count; ++value)
        table.push_back(locale_.toString(TimeWith(field, value), token));
    numbers_.push_back(std::move(table));
    return static_cast<int>(numbers_.size() - 1);
}

void TimePattern::AddAmPm(const QString& token)
{
    // Index 0 is rendered from midnight (AM) and index 1 from noon (PM), matching the hour < 12
    // test in AppendTo.
    amPm_.push_back({locale_.toString(QTime(0, 0), token), locale_.toString(QTime(12, 0), token)});
}

bool TimePattern::Compile(const QString& format)
{
    const bool twelveHour = HasAmPm(format);
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty())
            return;
        literals_.push_back(literal);
        pieces_.push_back({PieceKind::Literal, static_cast<int>(literals_.size() - 1)});
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            if (close == i + 1) { // '' is one quote
                literal += u'\'';
                i += 2;
                continue;
            }
            // An unclosed quote makes the format unusable.
            if (close < 0)
                return false;
            literal += format.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        const int run = RunLength(format, i);
        // Longer runs are consumed two characters at a time. For example, "mmm" becomes an "mm"
        // piece and then an "m" piece.
        const int width = run >= 2 ? 2 : 1;
        const QString token(width, c);
        if (c == u'h' || c == u'H' || c == u'm' || c == u's') {
            flush();
            const bool isHour = c == u'h' || c == u'H';
            const int field = isHour ? HourField : (c == u'm' ? MinuteField : SecondField);
            // Hour tables always use H or HH over 24 values. A 12-hour piece looks up 1 to 12 in
            // them. h without any AM/PM field renders as 24-hour, which is why the kind depends on
            // twelveHour.
            const QString table = isHour ? QString(width, u'H') : token;
            const PieceKind kind = !isHour ? (c == u'm' ? PieceKind::Minute : PieceKind::Second)
                                           : (c == u'h' && twelveHour ? PieceKind::Hour12 : PieceKind::Hour24);
            pieces_.push_back({kind, AddNumberTable(table, isHour ? 24 : 60, field)});
            i += width;
        } else if (c == u'a' || c == u'A') {
            flush();
            const int length = AmPmLength(format, i);
            AddAmPm(format.mid(i, length));
            pieces_.push_back({PieceKind::AmPm, static_cast<int>(amPm_.size() - 1)});
            i += length;
        } else if (c == u't' && run == 1) {
            flush();
            pieces_.push_back({PieceKind::Zone, 0});
            i += 1;
        } else if (c.isLetter() && c.unicode() < 128) {
            return false; // a date field, milliseconds or a longer zone field
        } else {
            literal += c;
            i += 1;
        }
    }
    flush();
    return true;
}

// The zone text follows the zone in force now, as QLocale's does; it is
// asked again at most once a second.
void TimePattern::RefreshZone() const
{
    const long long now = CoarseSeconds();
    // Within the same coarse second the cached zone text is reused.
    if (now == zoneCheckedAt_)
        return;
    zoneCheckedAt_ = now;
    zone_ = locale_.toString(QTime(0, 0), QStringLiteral("t"));
}

void TimePattern::AppendTo(QString& out, int hour, int minute, int second) const
{
    for (const Piece& piece : pieces_) {
        switch (piece.Kind) {
        case PieceKind::Literal:
            out += literals_.at(piece.Table);
            break;
        case PieceKind::Hour24:
            out += numbers_[piece.Table][hour];
            break;
        case PieceKind::Hour12:
            // For example, hour 0 gives 12, 13 gives 1, and 12 stays 12.
            out += numbers_[piece.Table][hour % 12 == 0 ? 12 : hour % 12];
            break;
        case PieceKind::Minute:
            out += numbers_[piece.Table][minute];
            break;
        case PieceKind::Second:
            out += numbers_[piece.Table][second];
            break;
        case PieceKind::AmPm:
            out += amPm_[piece.Table][hour < 12 ? 0 : 1];
            break;
        case PieceKind::Zone:
            RefreshZone();
            out += zone_;
            break;
        }
    }
}

bool TimePattern::AgreesWithLocale(const QString& format) const
{
    // The probes cover midnight, both sides of noon for the AM/PM switch, and one-digit and
    // two-digit values in each field.
    static const int Probes[][3] = {{0, 0, 0}, {0, 0, 1}, {1, 2, 3}, {9, 59, 59}, {11, 59, 59},
                                    {12, 0, 0}, {12, 30, 7}, {13, 5, 9}, {22, 10, 40}, {23, 59, 59}};
    for (const auto& probe : Probes) {
        QString ours;
        AppendTo(ours, probe[0], probe[1], probe[2]);
        if (ours != locale_.toString(QTime(probe[0], probe[1], probe[2]), format))
            return false;
    }
    return true;
}
