#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

// The locale whose collation orders names: the user's, or for the C locale,
// whose collator compares code units and knows no numbers, the neutral
// order of English.
QLocale NameCollationLocale();

// The collation keys of a run of names, back to back in one buffer: the
// keys of the user's locale with letter case ignored and digit runs
// compared as numbers, the very bytes of the keys QCollator makes with those
// settings, so that both give one order. Indices are places in the run.
class NameKeys {
public:
    // The keys of names[begin, end), by the collation of `locale`.
    NameKeys(const std::vector<QString>& names, size_t begin, size_t end,
             const QLocale& locale = NameCollationLocale());

    // Negative, zero or positive as name a of x sorts before, with or after
    // name b of y: by their keys, then by their bytes (CompareNameBytes).
    static int Compare(const NameKeys& x, std::uint32_t a, const NameKeys& y, std::uint32_t b);
    // The run's indices in the order of their names; equal names by index.
    std::vector<std::uint32_t> Order() const;

private:
    struct Sortable;

    const QString& Name(std::uint32_t i) const { return names_[begin_ + i]; }
    const char* Key(std::uint32_t i) const { return bytes_.data() + starts_[i]; }
    size_t KeyLength(std::uint32_t i) const { return starts_[i + 1] - starts_[i] - 1; }
    // The bytes that all keys of the run begin with.
    size_t CommonLength() const;
    // Compares names whose keys have the same eight bytes after `common`.
    int CompareAfter(size_t common, std::uint32_t a, std::uint32_t b) const;

    const std::vector<QString>& names_;
    size_t begin_;
    std::vector<char> bytes_;           // every key, each ending in '\0'
    std::vector<std::uint32_t> starts_; // where each key begins, and where the last ends
};
