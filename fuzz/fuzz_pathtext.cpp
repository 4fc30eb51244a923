// Path text functions on arbitrary text, with both delimiters.
#include "naming/pathtext.h"

#include <cstddef>
#include <cstdint>

// Checked once with '/' and once with '\\' as the delimiter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (QChar delimiter : {QChar('/'), QChar('\\')}) {
        const QString name = NameOfPath(text, delimiter);
        // The name is never longer than the text, and the extension never longer than the name.
        if (name.size() > text.size())
            __builtin_trap();
        const QString ext = ExtOfName(name);
        if (ext.size() > name.size())
            __builtin_trap();
        const QString dir = DirOfPath(text, delimiter);
        // The directory may be at most one character longer than the text.
        if (dir.size() > text.size() + 1)
            __builtin_trap();
        // For nonempty text, IncludeBackslash must end with the delimiter it was given.
        if (!text.isEmpty() && !IncludeBackslash(text, delimiter).endsWith(delimiter))
            __builtin_trap();
    }
    return 0;
}
