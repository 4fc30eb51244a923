/*
 * Keeps row numbers under hash keys in two maps: a key with one row sits in single_, and a key
 * with two or more rows sits in several_ as an ascending list. Add and Remove keep each key in
 * only one map, moving it between them as its row count crosses two. Renumber and DropRows rewrite
 * the stored numbers after rows move or are removed.
 */
#include "catalogue/pathindex.h"

#include <algorithm>

PathIndex::Rows PathIndex::At(size_t key) const
{
    Rows rows;
    if (const auto one = single_.constFind(key); one != single_.cend())
        rows.append(one.value());
    else if (const auto many = several_.constFind(key); many != several_.cend())
        rows.append(many->constData(), many->size());
    return rows;
}

void PathIndex::Add(size_t key, int row)
{
    if (const auto one = single_.find(key); one != single_.end()) {
        // A second row turns the key into a two-row list, smaller row first.
        several_.insert(key, {std::min(one.value(), row), std::max(one.value(), row)});
        single_.erase(one);
    } else if (const auto many = several_.find(key); many != several_.end()) {
        // The row is inserted at its sorted place, so At returns the rows ascending.
        many->insert(std::lower_bound(many->begin(), many->end(), row) - many->begin(), row);
    } else {
        single_.insert(key, row);
    }
}

void PathIndex::Remove(size_t key, int row)
{
    if (const auto one = single_.find(key); one != single_.end()) {
        // A row that is not the one under the key leaves the key untouched.
        if (one.value() == row)
            single_.erase(one);
        return;
    }
    const auto many = several_.find(key);
    if (many == several_.end())
        return;
    many->removeOne(row);
    // A list left with one row goes back to single_, keeping the two maps apart.
    if (many->size() == 1) {
        single_.insert(key, many->first());
        several_.erase(many);
    }
}

void PathIndex::Renumber(const std::vector<std::uint32_t>& newPlace)
{
    for (int& row : single_)
        row = static_cast<int>(newPlace[static_cast<size_t>(row)]);
    for (QList<int>& rows : several_) {
        for (int& row : rows)
            row = static_cast<int>(newPlace[static_cast<size_t>(row)]);
        // newPlace need not keep the order among one key's rows, so each list is sorted again.
        std::sort(rows.begin(), rows.end());
    }
}

void PathIndex::DropRows(const QList<int>& removed)
{
    const auto isRemoved = [&removed](int row) { return std::binary_search(removed.begin(), removed.end(), row); };
    const auto shifted = [&removed](int row) {
        // Each row moves down by the count of removed rows below it. With removed {1, 4}, row 5
        // becomes 3 and row 2 becomes 1.
        return row - static_cast<int>(std::lower_bound(removed.begin(), removed.end(), row) - removed.begin());
    };
    single_.removeIf([&](const auto& entry) { return isRemoved(entry.value()); });
    for (int& row : single_)
        row = shifted(row);
    for (auto many = several_.begin(); many != several_.end();) {
        many->removeIf(isRemoved);
        for (int& row : *many)
            row = shifted(row);
        if (many->size() > 1) {
            ++many;
            continue;
        }
        // single_ was already shifted above, so a row moved into it here is shifted only once. An
        // emptied list is simply erased.
        if (many->size() == 1)
            single_.insert(many.key(), many->first());
        many = several_.erase(many);
    }
}

void PathIndex::Clear()
{
    single_.clear();
    several_.clear();
}
