#pragma once

#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <cstdint>
#include <vector>

// Row numbers by key, the hash of a folded path. Almost every key has one
// row: those sit in a hash of plain numbers, 16 bytes a row; only the few
// keys with several rows keep a list.
class PathIndex {
public:
    using Rows = QVarLengthArray<int, 1>;

    // The rows under `key`, ascending.
    Rows At(size_t key) const;
    void Add(size_t key, int row);
    void Remove(size_t key, int row);
    // Each row i moves to newPlace[i].
    void Renumber(const std::vector<std::uint32_t>& newPlace);
    // Drops the rows removed (ascending) and moves the later ones down.
    void DropRows(const QList<int>& removed);
    void Clear();

private:
    QHash<size_t, int> single_;
    QHash<size_t, QList<int>> several_; // ascending, two rows or more
};
