/*
 * Scans inward from both ends past characters coded 32 or below and copies what lies between;
 * all-blank text gives empty.
 */
#include "naming/trim.h"

namespace {
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}
} // namespace

QString TrimBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.sliced(first, last - first).toString();
}
