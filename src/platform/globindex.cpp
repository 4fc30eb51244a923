/*
 * Matches names against glob patterns with letter case ignored, and indexes the patterns so that a
 * name meets only those that could match it. GlobIndex files each pattern under its literal first
 * letter, or under its literal last letter when it starts with "*", or else in a general list.
 * AnyMatches searches the name's two buckets, then that general list.
 */
#include "platform/globindex.h"

#include <QFile>

namespace {
char16_t Folded(QChar c)
{
    return c.toCaseFolded().unicode();
}

bool IsWild(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[';
}

// Matches one "[...]" class at pattern[p]; sets `end` past its closing bracket.
// A class without a closing bracket is taken as a plain "[".
bool ClassMatches(QStringView pattern, qsizetype p, QChar c, qsizetype& end)
{
    qsizetype i = p + 1;
    const bool negated = i < pattern.size() && (pattern.at(i) == u'!' || pattern.at(i) == u'^');
    if (negated)
        ++i;
    // The search starts one past the first member, so a "]" right after "[" or "[!" is a member
    // itself: "[]a]" matches "]" or "a".
    const qsizetype close = pattern.indexOf(u']', i + 1);
    if (close < 0) {
        end = p + 1;
        return Folded(c) == u'[';
    }
    bool found = false;
    const char16_t lower = Folded(c), raw = c.unicode();
    for (; i < close; ++i) {
        const char16_t from = pattern.at(i).unicode();
        char16_t to = from;
        if (i + 2 < close && pattern.at(i + 1) == u'-') {
            to = pattern.at(i + 2).unicode();
            i += 2;
        }
        // A member matches by the raw letter, the folded letter or the upper-case letter, so
        // "[A-Z]" takes "q": 0x71 lies outside 0x41..0x5A, but folded it lies within "a".."z".
        found = found || (raw >= from && raw <= to) || (lower >= Folded(QChar(from)) && lower <= Folded(QChar(to)))
             || (c.toUpper().unicode() >= from && c.toUpper().unicode() <= to);
    }
    end = close + 1;
    return found != negated;
}

bool MatchFrom(QStringView name, qsizetype n, QStringView pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const QChar token = pattern.at(p);
        if (token == u'*') {
            // Tries every split, from "*" taking nothing to "*" taking the whole rest of the name,
            // and backtracks when the remainder fails.
            for (qsizetype rest = n; rest <= name.size(); ++rest)
                if (MatchFrom(name, rest, pattern, p + 1))
                    return true;
            return false;
        }
        if (n == name.size())
            return false;
        qsizetype next = p + 1;
        const bool ok = token == u'?' || (token == u'[' ? ClassMatches(pattern, p, name.at(n), next)
                                                        : Folded(token) == Folded(name.at(n)));
        if (!ok)
            return false;
        p = next;
        ++n;
    }
    return n == name.size();
}
} // namespace

bool GlobMatches(QStringView name, QStringView pattern)
{
    return MatchFrom(name, 0, pattern, 0);
}

GlobIndex::GlobIndex(const QStringList& patterns)
{
    // Only patterns that do not begin with "*." are kept; empty ones are skipped, since Add reads
    // the first letter.
    for (const QString& pattern : patterns)
        if (!pattern.startsWith(QLatin1String("*.")) && !pattern.isEmpty())
            Add(pattern);
}

void GlobIndex::Add(const QString& pattern)
{
    // A literal first letter can only match a name that starts with the same folded letter, so
    // AnyMatches looks it up by the name's first letter; "*~" goes under "~" for the name's last
    // letter; "?x", "[ab]c" and "*[ch]" land in others_.
    if (!IsWild(pattern.front()))
        byFirst_[Folded(pattern.front())].push_back(pattern);
    else if (pattern.front() == u'*' && !IsWild(pattern.back()) && pattern.back() != u']')
        byLast_[Folded(pattern.back())].push_back(pattern);
    else
        others_.push_back(pattern);
}

bool GlobIndex::AnyMatches(QStringView name) const
{
    if (name.isEmpty())
        return false;
    auto anyOf = [name](const std::vector<QString>& patterns) {
        for (const QString& pattern : patterns)
            if (GlobMatches(name, pattern))
                return true;
        return false;
    };
    const auto first = byFirst_.constFind(Folded(name.front()));
    if (first != byFirst_.constEnd() && anyOf(first.value()))
        return true;
    const auto last = byLast_.constFind(Folded(name.back()));
    return (last != byLast_.constEnd() && anyOf(last.value())) || anyOf(others_);
}

QStringList GlobPatternsOfFile(const QString& path)
{
    QStringList patterns;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return patterns;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u':');
        if (fields.size() >= 3 && !fields[2].isEmpty() && fields[2] != u"__NOGLOBS__")
            patterns.append(fields[2]);
    }
    return patterns;
}
