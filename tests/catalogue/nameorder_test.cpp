/*
 * Checks that folder listings and the name-order helpers sort file names the way a file manager
 * shows them. Letter case is folded, digit runs compare as numbers, accented letters follow plain
 * ones, and byte order breaks ties between names that fold equal. ListedNames reads a real
 * temporary folder through ScanFolder, so the order under test is the scan's own. The bulk tests
 * compare NameOrderOf, NameOrderOnThisThread and NameKeys with a stable sort of an index vector by
 * a collator, so names that compare equal must keep their input order.
 */
#include "catalogue/folderscan.h"
#include "catalogue/namekeys.h"
#include "catalogue/nameorder.h"

#include "support/badfiles.h"
#include "support/fixtures.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {
// Returns the names ScanFolder gives for the filter "*.*", in the order it gives them; nothing is
// sorted here, so the caller sees the scan's own order.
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
    // In the digit case, IMG_0011 counts as 11 and falls between 10 and 100. In the tie case the
    // three names fold equal, so byte order decides: upper-case letters come before lower-case
    // ones, giving PHOTO, then Photo, then photo.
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
        // Reversing and then rotating by one turns apple, Banana, cherry, Date into cherry,
        // Banana, apple, Date, so files are created in neither the expected order nor its reverse.
        QStringList scrambled = c.expected;
        std::reverse(scrambled.begin(), scrambled.end());
        std::rotate(scrambled.begin(), scrambled.begin() + 1, scrambled.end());
        for (const QString& name : scrambled)
            WriteFile(dir.path() + QLatin1Char('/') + name, "x");
        EXPECT_EQ(ListedNames(dir.path()), c.expected);
    }
}

// A name whose bytes are not UTF-8 must be placed by the text Qt decodes from it, which puts it
// between apple and zebra.
TEST(AFolderListing, PlacesANameThatIsNotUtf8ByItsShownText)
{
    QTemporaryDir dir;
    // Names are given as byte arrays, so the one that is not UTF-8 is passed on as bytes rather
    // than as decoded text.
    for (const QByteArray& name : {QByteArray("zebra.jpg"), QByteArray("bad\xff\xfe.jpg"), QByteArray("apple.jpg")})
        WriteRaw(dir.path() + QLatin1Char('/'), name);
    const QStringList names = ListedNames(dir.path());
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QStringLiteral("apple.jpg"));
    // The expected value is QFile::decodeName of the same bytes, because the shown text is
    // whatever Qt's file-name decoding makes of them.
    EXPECT_EQ(names[1], QFile::decodeName("bad\xff\xfe.jpg"));
    EXPECT_EQ(names[2], QStringLiteral("zebra.jpg"));
}

// Many names: the order must be the collator's, with equal names in their first order.
TEST(ANameOrder, EqualsASortByTheCollatorForManyNames)
{
    // A fixed seed makes the 30000 names the same on every run. The parts mix case variants,
    // accented forms and separators, so many names tie or differ only in case.
    QRandomGenerator random(7);
    const QStringList parts {"IMG_", "img_", "DSC", "\u00c9t\u00e9", "ete", "a", "B", "_", "-", " "};
    std::vector<QString> names;
    for (int i = 0; i < 30000; ++i) {
        QString name = parts[random.bounded(parts.size())] + QString::number(random.bounded(3000));
        if (random.bounded(3) == 0)
            name += parts[random.bounded(parts.size())];
        names.push_back(name + QStringLiteral(".jpg"));
    }
    // expected starts as 0..n-1 and is stably sorted by NameCollator::Compare, so equal names stay
    // in input order; both order functions must return exactly this permutation.
    std::vector<std::uint32_t> expected(names.size());
    std::iota(expected.begin(), expected.end(), 0u);
    const NameCollator collator;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return collator.Compare(names[a], names[b]) < 0; });
    EXPECT_EQ(NameOrderOf(names), expected);

    // NameOrderOnThisThread must give the same permutation as NameOrderOf.
    EXPECT_EQ(NameOrderOnThisThread(names), expected);
}

// The keys made in bulk must order names exactly as QCollator does, in
// locales with their own rules for letters, accents and letter pairs.
TEST(NameKeys, OrderAsQCollatorDoesInEveryLocale)
{
    const std::vector<QString> names = {
        "IMG_9.jpg", "IMG_10.jpg", "IMG_010.jpg", "img_10.JPG", "IMG_0.jpg", "IMG_.jpg", "IMG-9.jpg", "IMG 9.jpg",
        "IMG_99999999999999999999999.jpg", "IMG_100000000000000000000000.jpg", "1.jpg", "01.jpg", "a1b2.jpg",
        "a1b10.jpg", "a12b1.jpg", "photo.jpg", "Photo.jpg", "PHOTO.JPG", "photo .jpg", "photo-.jpg", "photo_.jpg",
        "photo(1).jpg", "photo[1].jpg", "photo~1.jpg", "photo!.jpg", "photo'.jpg", "photo,1.jpg", "photo;1.jpg",
        "\u00e9t\u00e9.jpg", "ete.jpg", "\u00c9T\u00c9.jpg", "\u00e4pfel.jpg", "apfel.jpg", "zebra.jpg",
        "\u00f6l.jpg", "ol.jpg", "\u00e5s.jpg", "aas.jpg", "chata.jpg", "hrad.jpg", "cesta.jpg", "\u0131\u0307.jpg",
        "I.jpg", "\u0130.jpg", "e\u0301t\u00e9.jpg", "\u00df.jpg", "ss.jpg", "\u65e5\u672c.jpg", "\u30c6\u30b9\u30c8.jpg",
        "\U0001F600.jpg", "a\u0001b.jpg", "ab.jpg", ".jpg", "", "\u0661\u0662.jpg", "12.jpg", "\uff11\uff12.jpg",
        "\u00bd.jpg", "x\u00b2.jpg", "x2.jpg", "\u2167.jpg",
    };
    for (const char* localeName : {"en_US", "de_DE", "sv_SE", "da_DK", "cs_CZ", "tr_TR", "ja_JP", "fr_CA", "lt_LT"}) {
        SCOPED_TRACE(localeName);
        const QLocale locale(QString::fromLatin1(localeName));
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::uint32_t> expected(names.size());
        std::iota(expected.begin(), expected.end(), 0u);
        // For each locale, the expected order is a stable sort by a QCollator in numeric,
        // case-insensitive mode. When the collator calls two names equal, CompareNameBytes breaks
        // the tie, so NameKeys must reproduce both rules.
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int byCollation = collator.compare(names[a], names[b]);
            return (byCollation != 0 ? byCollation : CompareNameBytes(names[a], names[b])) < 0;
        });
        // The keys cover the whole range, 0 to names.size(), in the same locale, and Order() must
        // match the reference permutation index for index.
        EXPECT_EQ(NameKeys(names, 0, names.size(), locale).Order(), expected);
    }
}

// Both order functions accept an empty list and return an empty order.
TEST(ANameOrder, OfNothingIsEmpty)
{
    EXPECT_TRUE(NameOrderOf({}).empty());
    EXPECT_TRUE(NameOrderOnThisThread({}).empty());
}
} // namespace
