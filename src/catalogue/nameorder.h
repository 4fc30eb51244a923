#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <cstdint>
#include <vector>

class QCollator;

// The order in which file managers show names: letter case ignored, digit
// runs compared as numbers (IMG_9 before IMG_10), accents by the user's
// locale; names that compare equal so far are ordered by their bytes, so the
// order is total and the same on every listing. One object per thread.
class NameCollator {
public:
    NameCollator();
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    QCollatorSortKey Key(const QString& name) const;
    // Negative, zero or positive as a sorts before, with or after b.
    int Compare(const QString& a, const QString& b) const;

private:
    QCollator* collator_;
};

// Ties of the collation, broken by the names' bytes as the file system holds them.
int CompareNameBytes(const QString& a, const QString& b);

// Index order of `names` by NameCollator. The keys are made as names arrive
// (Add), on a thread of its own, while the caller goes on with other work:
// a listing reads the status of its files meanwhile.
class NameSorter {
public:
    NameSorter();
    ~NameSorter();
    NameSorter(const NameSorter&) = delete;
    NameSorter& operator=(const NameSorter&) = delete;

    void Add(const QString& name);
    // Every name added so far, as indices in the order of the names. Ends
    // the sorter: add nothing after it.
    std::vector<std::uint32_t> Order();

private:
    struct Shared;
    Shared* shared_;
};

// The index order of `names`, made with both cores.
std::vector<std::uint32_t> NameOrderOf(const std::vector<QString>& names);
