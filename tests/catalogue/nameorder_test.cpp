#include "catalogue/folderscan.h"
#include "catalogue/nameorder.h"

#include "support/badfiles.h"
#include "support/fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {
QStringList ListedNames(const QString& folder)
{
    QStringList names;
    for (const FileRow& row : ScanFolder(folder, QStringLiteral("*.*")))
        names.append(row.Name);
    return names;
}

TEST(AFolderListing, ComesInTheOrderFileManagersShow)
{
    struct Case {
        const char* what;
        QStringList expected;
    };
    const Case cases[] = {
        {"letter case is ignored", {"apple.jpg", "Banana.jpg", "cherry.jpg", "Date.jpg"}},
        {"digit runs compare as numbers", {"IMG_2.jpg", "IMG_9.jpg", "IMG_10.jpg", "IMG_0011.jpg", "IMG_100.jpg"}},
        {"an accent counts after the letters", {"eclair.jpg", "\u00e9clair.jpg", "ezra.jpg"}},
        {"names equal when folded go by their bytes", {"PHOTO.jpg", "Photo.JPG", "photo.jpg"}},
        {"numbers inside words", {"trip1-2.jpg", "trip1-10.jpg", "trip2-1.jpg", "trip10-1.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QStringList scrambled = c.expected;
        std::reverse(scrambled.begin(), scrambled.end());
        std::rotate(scrambled.begin(), scrambled.begin() + 1, scrambled.end());
        for (const QString& name : scrambled)
            WriteFile(dir.path() + QLatin1Char('/') + name, "x");
        EXPECT_EQ(ListedNames(dir.path()), c.expected);
    }
}

TEST(AFolderListing, PlacesANameThatIsNotUtf8ByItsShownText)
{
    QTemporaryDir dir;
    for (const QByteArray& name : {QByteArray("zebra.jpg"), QByteArray("bad\xff\xfe.jpg"), QByteArray("apple.jpg")})
        WriteRaw(dir.path() + QLatin1Char('/'), name);
    const QStringList names = ListedNames(dir.path());
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QStringLiteral("apple.jpg"));
    EXPECT_EQ(names[1], QFile::decodeName("bad\xff\xfe.jpg"));
    EXPECT_EQ(names[2], QStringLiteral("zebra.jpg"));
}

// Many names in several runs, merged: the order must be the collator's,
// with equal names in their first order.
TEST(ANameOrder, EqualsASortByTheCollatorForManyNames)
{
    QRandomGenerator random(7);
    const QStringList parts {"IMG_", "img_", "DSC", "\u00c9t\u00e9", "ete", "a", "B", "_", "-", " "};
    std::vector<QString> names;
    for (int i = 0; i < 30000; ++i) {
        QString name = parts[random.bounded(parts.size())] + QString::number(random.bounded(3000));
        if (random.bounded(3) == 0)
            name += parts[random.bounded(parts.size())];
        names.push_back(name + QStringLiteral(".jpg"));
    }
    std::vector<std::uint32_t> expected(names.size());
    std::iota(expected.begin(), expected.end(), 0u);
    const NameCollator collator;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return collator.Compare(names[a], names[b]) < 0; });
    EXPECT_EQ(NameOrderOf(names), expected);

    // The sorter merges its runs as they come: counts around whole numbers of runs.
    for (const size_t count : {size_t(1), size_t(1024), size_t(1025), size_t(3 * 1024 - 1), size_t(8193), names.size()}) {
        SCOPED_TRACE(count);
        NameSorter sorter;
        for (size_t i = 0; i < count; ++i)
            sorter.Add(names[i]);
        std::vector<std::uint32_t> first;
        std::copy_if(expected.cbegin(), expected.cend(), std::back_inserter(first),
                     [count](std::uint32_t i) { return i < count; });
        EXPECT_EQ(sorter.Order(), first);
    }
}

TEST(ANameOrder, OfNothingIsEmpty)
{
    EXPECT_TRUE(NameOrderOf({}).empty());
    NameSorter sorter;
    EXPECT_TRUE(sorter.Order().empty());
}
} // namespace
