#pragma once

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

    // Negative, zero or positive as a sorts before, with or after b.
    int Compare(const QString& a, const QString& b) const;

private:
    QCollator* collator_;
};

// Ties of the collation, broken by the names' bytes as the file system holds them.
int CompareNameBytes(const QString& a, const QString& b);

// The index order of `names`, made with both cores.
std::vector<std::uint32_t> NameOrderOf(const std::vector<QString>& names);
// The same order, made on the calling thread alone: for a caller whose
// other threads have work of their own meanwhile.
std::vector<std::uint32_t> NameOrderOnThisThread(const std::vector<QString>& names);
