#include "catalogue/pathindex.h"

#include <gtest/gtest.h>

namespace {
std::vector<int> RowsAt(const PathIndex& index, size_t key)
{
    const PathIndex::Rows rows = index.At(key);
    return {rows.cbegin(), rows.cend()};
}

// Keys 1 and 2 hold one row each, key 3 several: the index keeps each key's
// rows ascending as rows come and go, move and close up.
TEST(APathIndex, KeepsEveryKeysRowsAscendingThroughChanges)
{
    PathIndex index;
    index.Add(1, 0);
    index.Add(3, 4);
    index.Add(2, 1);
    index.Add(3, 2);
    index.Add(3, 3);
    EXPECT_EQ(RowsAt(index, 1), std::vector<int>({0}));
    EXPECT_EQ(RowsAt(index, 3), std::vector<int>({2, 3, 4}));
    EXPECT_TRUE(RowsAt(index, 9).empty());

    index.Remove(3, 3);
    index.Remove(1, 7); // not there: nothing changes
    EXPECT_EQ(RowsAt(index, 3), std::vector<int>({2, 4}));
    EXPECT_EQ(RowsAt(index, 1), std::vector<int>({0}));

    index.Renumber({3, 2, 1, 4, 0}); // row i moves to newPlace[i]; row 3 is no longer indexed
    EXPECT_EQ(RowsAt(index, 1), std::vector<int>({3}));
    EXPECT_EQ(RowsAt(index, 2), std::vector<int>({2}));
    EXPECT_EQ(RowsAt(index, 3), std::vector<int>({0, 1}));

    index.DropRows({1, 2}); // key 3 is left with one row, key 2 with none
    EXPECT_EQ(RowsAt(index, 3), std::vector<int>({0}));
    EXPECT_TRUE(RowsAt(index, 2).empty());
    EXPECT_EQ(RowsAt(index, 1), std::vector<int>({1}));

    index.Add(3, 5); // one row again becomes several
    index.Remove(3, 0);
    EXPECT_EQ(RowsAt(index, 3), std::vector<int>({5}));
    index.Clear();
    EXPECT_TRUE(RowsAt(index, 1).empty());
}
} // namespace
