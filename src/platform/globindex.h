#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The glob patterns of the MIME database that can match a name for more
// than its ending: every pattern that does not begin with "*." (literal names
// like "Makefile", prefixes like "README*", suffixes like "*~"). Matching is
// done with letter case ignored, so it errs towards reporting a match.
class GlobIndex {
public:
    explicit GlobIndex(const QStringList& patterns);
    bool AnyMatches(QStringView name) const;

private:
    void Add(const QString& pattern);

    QHash<char16_t, std::vector<QString>> byFirst_; // pattern begins with this letter
    QHash<char16_t, std::vector<QString>> byLast_;  // pattern begins with "*" and ends with this letter
    std::vector<QString> others_;
};

// A glob match with "*", "?" and "[...]" classes, letter case ignored.
bool GlobMatches(QStringView name, QStringView pattern);

// The patterns of a MIME database's compiled glob list: lines
// "weight:type:pattern[:flags]", "#" comments; none if the file cannot be read.
QStringList GlobPatternsOfFile(const QString& path);
