/*
 * Builds the new file names of a renaming run from NamingOptions. NameStem joins three parts: the
 * trimmed prefix with its separator, the trimmed date stamp with the separator when AddDate is
 * set, and the k-th number. NewFileName adds a dot and the old name's extension. ExampleTexts
 * builds the first three names with the fixed example stamp.
 */
#include "naming/naming.h"

#include "naming/pathtext.h"
#include "naming/trim.h"

#include <cstdint>

QString SeparatorOf(bool dashChecked, bool underscoreChecked)
{
    if (dashChecked)
        return QStringLiteral("-");
    if (underscoreChecked)
        return QStringLiteral("_");
    // Neither box checked gives no separator, so the parts run together.
    return {};
}

QString PrefixPart(const QString& prefix, const QString& separator)
{
    const QString trimmed = TrimBlanks(prefix);
    if (separator.isEmpty())
        return trimmed;
    // The untrimmed text decides: a prefix of blanks alone still writes the separator.
    if (prefix.isEmpty())
        return {};
    return trimmed + separator;
}

QString DatePart(const QString& stamp, const QString& separator, bool addDate)
{
    const QString trimmed = TrimBlanks(stamp);
    // A blank stamp adds nothing, not even the separator.
    if (!addDate || trimmed.isEmpty())
        return {};
    return trimmed + separator;
}

QString NumberPart(std::int32_t start, std::int32_t increment, std::int32_t minDigits, std::int32_t k)
{
    // Unsigned arithmetic wraps by definition; the conversion back is modulo 2^32.
    const std::uint32_t wrapped = static_cast<std::uint32_t>(start)
        + static_cast<std::uint32_t>(increment) * (static_cast<std::uint32_t>(k) - 1U);
    // Example: start 1, increment 5 and k 3 give 1 + 5 * 2 = 11, and MinDigits 4 pads it to 0011.
    // Start 2147483647, increment 1 and k 2 wrap to -2147483648.
    const QString digits = QString::number(static_cast<std::int32_t>(wrapped));
    const qsizetype padding = static_cast<qsizetype>(minDigits) - digits.size(); // 64-bit: no overflow
    if (padding <= 0)
        return digits;
    return RepeatText(static_cast<int>(padding), QStringLiteral("0")) + digits;
}

QString RepeatText(int count, const QString& text)
{
    if (count <= 0)
        return {};
    return text.repeated(count);
}

QString NameStem(const NamingOptions& options, const QString& stamp, std::int32_t k)
{
    return PrefixPart(options.Prefix, options.Separator) + DatePart(stamp, options.Separator, options.AddDate)
        + NumberPart(options.Start, options.Increment, options.MinDigits, k);
}

QString NewFileName(const NamingOptions& options, const QString& stamp, std::int32_t k, const QString& oldName)
{
    return NameStem(options, stamp, k) + QLatin1Char('.') + ExtOfName(oldName);
}

std::array<QString, 3> ExampleTexts(const NamingOptions& options, const QString& exampleExt)
{
    const QString stamp = QString::fromLatin1(ExampleStamp);
    std::array<QString, 3> texts;
    // k runs from 1, so the first example shows Start itself. exampleExt is appended as given,
    // with no dot added.
    for (std::int32_t k = 1; k <= 3; ++k)
        texts[static_cast<std::size_t>(k - 1)] = NameStem(options, stamp, k) + exampleExt;
    return texts;
}
