/*
 * RowOrder turns one column into a permutation of row indices, and ApplyOrder then moves the rows
 * into that order in place. Text columns are first reduced to dense integer ranks, so the stable
 * sort compares integers rather than strings. Names are ranked through NameOrderOf; folders and
 * types are ranked by sorting their distinct texts with NameCollator. Size, Date and Taken are
 * compared directly through key lambdas. A descending sort swaps the comparison's arguments
 * instead of reversing the result, so rows with equal keys keep their input order in both
 * directions.
 */
#include "catalogue/rowsort.h"

#include "catalogue/nameorder.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {
// A rank for every row by name: rows with the same name share one.
std::vector<std::uint32_t> NameRanks(const std::vector<FileRow>& rows)
{
    std::vector<QString> names;
    names.reserve(rows.size());
    for (const FileRow& row : rows)
        names.push_back(row.Name);
    // Ranks are dense: the rank grows only when a name differs from the one before it in `order`,
    // so equal names must be adjacent there. For example, names B, A, B with order 1, 0, 2 get
    // ranks 1, 0, 1.
    const std::vector<std::uint32_t> order = NameOrderOf(names);
    std::vector<std::uint32_t> ranks(rows.size());
    std::uint32_t rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && names[order[k]] != names[order[k - 1]])
            ++rank;
        ranks[order[k]] = rank;
    }
    return ranks;
}

// A rank for every row by a shared text: the few distinct texts are ordered
// once, each row then costs a lookup.
template <typename TextOf>
std::vector<std::uint32_t> SharedTextRanks(const std::vector<FileRow>& rows, TextOf textOf)
{
    // Inserting every text with a placeholder collapses duplicates, so the sort below sees each
    // distinct text only once.
    QHash<QString, std::uint32_t> rankOf;
    for (const FileRow& row : rows)
        rankOf.insert(textOf(row), 0);
    // QHash gives its keys in no useful order; the collator sort is what fixes each text's rank.
    QStringList texts = rankOf.keys();
    const NameCollator collator;
    std::sort(texts.begin(), texts.end(),
              [&collator](const QString& a, const QString& b) { return collator.Compare(a, b) < 0; });
    for (qsizetype i = 0; i < texts.size(); ++i)
        rankOf[texts[i]] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> ranks;
    ranks.reserve(rows.size());
    for (const FileRow& row : rows)
        ranks.push_back(rankOf.value(textOf(row)));
    return ranks;
}

double TakenKey(const FileRow& row)
{
    // An unknown time maps to minus infinity, below every real value, so it comes first ascending
    // and last descending.
    return row.Taken.IsKnown() ? row.Taken.Value : -std::numeric_limits<double>::infinity();
}

template <typename Key>
std::vector<std::uint32_t> StableOrder(size_t count, Key key, Qt::SortOrder direction)
{
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Swapping `a` and `b` for the descending case, rather than reversing, keeps equal keys in
    // index order. For example, keys 5, 3, 5 descending give order 0, 2, 1.
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(), [&key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    else
        std::stable_sort(order.begin(), order.end(), [&key](std::uint32_t a, std::uint32_t b) { return key(b) < key(a); });
    return order;
}

template <typename Value>
std::vector<std::uint32_t> OrderByValues(const std::vector<Value>& values, Qt::SortOrder direction)
{
    return StableOrder(values.size(), [&values](std::uint32_t i) { return values[i]; }, direction);
}
} // namespace

std::vector<std::uint32_t> RowOrder(const std::vector<FileRow>& rows, int column, Qt::SortOrder direction)
{
    // Adapts a key on a row to the index-based key that StableOrder expects.
    const auto byRow = [&rows, direction](auto key) {
        return StableOrder(rows.size(), [&rows, &key](std::uint32_t i) { return key(rows[i]); }, direction);
    };
    switch (column) {
    case DirectoryColumn:
        return OrderByValues(SharedTextRanks(rows, [](const FileRow& row) { return row.Directory.Text(); }), direction);
    case TypeColumn:
        return OrderByValues(SharedTextRanks(rows, [](const FileRow& row) { return row.Type.Text(); }), direction);
    case SizeColumn:
        return byRow([](const FileRow& row) { return row.Size; });
    case DateColumn:
        return byRow([](const FileRow& row) { return row.Date; });
    case TakenColumn:
        return byRow(TakenKey);
    default:
        // Handles the name column and any column number not listed above.
        return OrderByValues(NameRanks(rows), direction);
    }
}

void ApplyOrder(std::vector<FileRow>& rows, const std::vector<std::uint32_t>& order)
{
    // Marks the places already filled, so each cycle of the permutation is walked once and each
    // row is moved once. `order` must be a permutation of 0 to rows.size() - 1.
    std::vector<bool> placed(rows.size(), false);
    for (size_t start = 0; start < rows.size(); ++start) {
        if (placed[start])
            continue;
        // Follow the cycle through `start`: each place takes the row that order names for it.
        FileRow held = std::move(rows[start]);
        size_t place = start;
        for (;;) {
            placed[place] = true;
            const size_t from = order[place];
            // The cycle closes when the row this place needs is the start's row, which is already
            // in `held`. For example, order 2, 0, 1 fills place 0 from row 2, place 2 from row 1,
            // and place 1 from `held`.
            if (from == start) {
                rows[place] = std::move(held);
                break;
            }
            rows[place] = std::move(rows[from]);
            place = from;
        }
    }
}
