// DateStampOf of FirstWord on arbitrary text: never longer than eight characters.
#include "naming/datestamp.h"

#include <cstddef>
#include <cstdint>

// Three laws: FirstWord never keeps a space, DateStampOf is at most 8 characters, and a stamp that
// IsCalendarStamp accepts is exactly 8. A trap makes the fuzzer keep the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString word = FirstWord(text);
    if (word.contains(QLatin1Char(' ')))
        __builtin_trap();
    const QString stamp = DateStampOf(word);
    if (stamp.size() > 8)
        __builtin_trap();
    if (IsCalendarStamp(stamp) && stamp.size() != 8)
        __builtin_trap();
    return 0;
}
