/*
 * Checks how a new file name is assembled from a trimmed prefix with its separator, an optional
 * date stamp, a padded running number and the old file's extension. ExampleTexts strings the first
 * three names for given options, and NewFileName builds one name from options, a stamp, a 1-based
 * position and the old name. The number part works in 32-bit two's complement, so the wraps
 * expected below are part of what these tests hold.
 */
#include "naming/naming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {
// Builds NamingOptions from its six fields in one call so each table row fits on a line.
NamingOptions Options(const QString& prefix, const QString& separator, bool addDate, std::int32_t start,
                      std::int32_t increment, std::int32_t minDigits)
{
    NamingOptions options;
    options.Prefix = prefix;
    options.Separator = separator;
    options.AddDate = addDate;
    options.Start = start;
    options.Increment = increment;
    options.MinDigits = minDigits;
    return options;
}

struct ExampleRow {
    NamingOptions Options;
    std::array<const char*, 3> Labels;
};
} // namespace

TEST(ExampleTexts, ShowTheFirstThreeNamesOfTheOptions)
{
    const QString dash = QStringLiteral("-");
    const QString underscore = QStringLiteral("_");
    // Worked rows: 10, 5, 4 counts 10, 15, 20 padded to four digits; a blank prefix with a dash
    // still leaves the dash, because the choice is made before trimming; the Trip row passes three
    // digits at 1000 without cutting. Every dated row expects the same stamp text.
    const ExampleRow rows[] = {
        {Options({}, {}, false, 1, 1, 1), {"1.dat", "2.dat", "3.dat"}},
        {Options("IMG", {}, false, 1, 1, 3), {"IMG001.dat", "IMG002.dat", "IMG003.dat"}},
        {Options("IMG", dash, true, 1, 1, 3),
         {"IMG-20090628-001.dat", "IMG-20090628-002.dat", "IMG-20090628-003.dat"}},
        {Options("IMG", underscore, true, 10, 5, 4),
         {"IMG_20090628_0010.dat", "IMG_20090628_0015.dat", "IMG_20090628_0020.dat"}},
        {Options({}, dash, true, 1, 1, 2), {"20090628-01.dat", "20090628-02.dat", "20090628-03.dat"}},
        {Options("   ", dash, false, 1, 1, 2), {"-01.dat", "-02.dat", "-03.dat"}},
        {Options("   ", {}, true, 1, 1, 2), {"2009062801.dat", "2009062802.dat", "2009062803.dat"}},
        {Options(" Trip ", underscore, false, 998, 1, 3), {"Trip_998.dat", "Trip_999.dat", "Trip_1000.dat"}},
    };
    for (const ExampleRow& row : rows) {
        const auto texts = ExampleTexts(row.Options, QStringLiteral(".dat"));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(texts[i], QString::fromUtf8(row.Labels[i])) << "prefix '" << row.Options.Prefix.toStdString() << "'";
    }
}

// Dash takes precedence when both flags are set; neither flag gives an empty separator.
TEST(SeparatorOf, DashWinsThenUnderscoreThenNone)
{
    EXPECT_EQ(SeparatorOf(true, true), QStringLiteral("-"));
    EXPECT_EQ(SeparatorOf(true, false), QStringLiteral("-"));
    EXPECT_EQ(SeparatorOf(false, true), QStringLiteral("_"));
    EXPECT_EQ(SeparatorOf(false, false), QString());
}

TEST(PrefixPart, TrimsOnlyTheEndsAndDecidesOnTheUntrimmedText)
{
    const QString dash = QStringLiteral("-");
    EXPECT_EQ(PrefixPart({}, dash), QString());
    // Three spaces trim to nothing, yet the separator is still written because the untrimmed
    // prefix was not empty.
    EXPECT_EQ(PrefixPart(QStringLiteral("   "), dash), dash);
    EXPECT_EQ(PrefixPart(QStringLiteral("   "), {}), QString());
    EXPECT_EQ(PrefixPart(QStringLiteral("  My  Trip  "), dash), QStringLiteral("My  Trip-"));
    EXPECT_EQ(PrefixPart(QStringLiteral("\t\x01IMG\r\n"), {}), QStringLiteral("IMG"));
    // Only codes 32 and below are trimmed: a no-break space stays.
    EXPECT_EQ(PrefixPart(QStringLiteral("\u00A0IMG "), {}), QStringLiteral("\u00A0IMG"));
    // Characters that file names cannot carry are not refused here.
    EXPECT_EQ(PrefixPart(QStringLiteral("a/b:c*"), dash), QStringLiteral("a/b:c*-"));
}

TEST(DatePart, WrittenOnlyWhenAskedForAndNotBlank)
{
    const QString dash = QStringLiteral("-");
    EXPECT_EQ(DatePart(QStringLiteral("20090628"), dash, true), QStringLiteral("20090628-"));
    EXPECT_EQ(DatePart(QStringLiteral("20090628"), {}, true), QStringLiteral("20090628"));
    EXPECT_EQ(DatePart(QStringLiteral("20090628"), dash, false), QString());
    // A date that is blank after trimming counts as absent, and surrounding whitespace is trimmed
    // before the separator is added.
    EXPECT_EQ(DatePart(QStringLiteral(" \t "), dash, true), QString());
    EXPECT_EQ(DatePart(QStringLiteral(" 20090628\n"), dash, true), QStringLiteral("20090628-"));
}

// Arguments are start, increment, minimum digits and 1-based position; the value is start +
// increment × (position − 1), so 10, 5, 4, 3 gives 10 + 5 × 2 = 20, written 0020.
TEST(NumberPart, PadsToMinDigitsWithTheSignCountedAndNeverCuts)
{
    EXPECT_EQ(NumberPart(1, 1, 3, 1), QStringLiteral("001"));
    EXPECT_EQ(NumberPart(10, 5, 4, 3), QStringLiteral("0020"));
    EXPECT_EQ(NumberPart(1000, 1000, 2, 3), QStringLiteral("3000"));
    // The minus sign counts towards the width and the padding zeros go in front of it, so -5 at
    // three digits becomes 0-5.
    EXPECT_EQ(NumberPart(-5, 1, 3, 1), QStringLiteral("0-5"));
    EXPECT_EQ(NumberPart(-5, 1, 2, 1), QStringLiteral("-5"));
    EXPECT_EQ(NumberPart(7, 1, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(NumberPart(7, 1, -3, 1), QStringLiteral("7"));
}

TEST(NumberPart, WrapsIn32BitTwosComplement)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(NumberPart(max, 1, 1, 1), QStringLiteral("2147483647"));
    EXPECT_EQ(NumberPart(max, 1, 1, 2), QStringLiteral("-2147483648"));
    // 1000 + 1000 × 2147483 = 2147484000, which is 2^32 too large and wraps to -2147483296.
    EXPECT_EQ(NumberPart(1000, 1000, 1, 2147484), QStringLiteral("-2147483296"));
    EXPECT_EQ(NumberPart(1, 1000, 1, max), QStringLiteral("-1999"));
    // Position 0 is allowed and gives start − increment: 5 − 3 = 2.
    EXPECT_EQ(NumberPart(5, 3, 1, 0), QStringLiteral("2"));
    EXPECT_EQ(NumberPart(0, 1, 1, min), QStringLiteral("2147483647"));
    // max × (min − 1) is 1 modulo 2^32, so the sum is min + 1 = -2147483647, eleven characters,
    // padded with one zero in front of the sign.
    EXPECT_EQ(NumberPart(min, max, 12, min), QStringLiteral("0-2147483647"));
    EXPECT_EQ(NumberPart(1, 1, min, 1), QStringLiteral("1"));
}

TEST(RepeatText, EmptyForNoneOrLessOtherwiseConcatenated)
{
    EXPECT_EQ(RepeatText(0, QStringLiteral("ab")), QString());
    EXPECT_EQ(RepeatText(-2, QStringLiteral("ab")), QString());
    EXPECT_EQ(RepeatText(3, QStringLiteral("ab")), QStringLiteral("ababab"));
    EXPECT_EQ(RepeatText(4, QString()), QString());
}

// Only the old name's extension as ExtOfName gives it is kept: tar.gz keeps gz, a dotless name
// keeps its whole text, and .jpg leaves a bare dot.
TEST(NewFileName, JoinsTheStemAndTheOldExtension)
{
    const QString dash = QStringLiteral("-");
    const QString stamp = QStringLiteral("20090628");
    const NamingOptions plain = Options(QStringLiteral("IMG"), dash, false, 1, 1, 3);
    EXPECT_EQ(NewFileName(plain, stamp, 1, QStringLiteral("DSC_0001.JPG")), QStringLiteral("IMG-001.JPG"));
    EXPECT_EQ(NewFileName(plain, stamp, 2, QStringLiteral("archive.tar.gz")), QStringLiteral("IMG-002.gz"));
    EXPECT_EQ(NewFileName(plain, stamp, 1, QStringLiteral("README")), QStringLiteral("IMG-001.README"));
    EXPECT_EQ(NewFileName(plain, stamp, 1, QStringLiteral(".jpg")), QStringLiteral("IMG-001."));

    const NamingOptions dated = Options(QStringLiteral("IMG"), dash, true, 1, 1, 3);
    EXPECT_EQ(NewFileName(dated, stamp, 1, QStringLiteral("a.jpg")), QStringLiteral("IMG-20090628-001.jpg"));
    // An empty stamp drops the date part and its separator even though AddDate is set.
    EXPECT_EQ(NewFileName(dated, {}, 1, QStringLiteral("a.jpg")), QStringLiteral("IMG-001.jpg"));
    const NamingOptions joined = Options(QStringLiteral("IMG"), {}, true, 1, 1, 3);
    EXPECT_EQ(NewFileName(joined, stamp, 1, QStringLiteral("a.jpg")), QStringLiteral("IMG20090628001.jpg"));
}
