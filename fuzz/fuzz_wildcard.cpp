// The wildcard matcher on an arbitrary filter and name: the input's first line
// is the filter, the rest the name (a name never holds NUL or "/"). Besides not crashing or hanging on long
// runs of "*", the match keeps a few laws checked here.
#include "platform/filesearch.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace {
bool IsPlainName(const QString& name)
{
    for (QChar c : name) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('/') || c.isNull())
            return false;
    }
    return !name.isEmpty();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString filter = cut < 0 ? text : text.left(cut);
    const QString name = cut < 0 ? QString() : text.mid(cut + 1);
    const bool match = MatchesFilter(name, filter);
    if (filter.isEmpty() && match)
        __builtin_trap();
    if (IsPlainName(name)) {
        if (!MatchesFilter(name, name) || !MatchesFilter(name, QStringLiteral("*")))
            __builtin_trap();
        // "?" stands for one character: a surrogate pair is one.
        const auto characters = static_cast<qsizetype>(name.toUcs4().size());
        if (!MatchesFilter(name, QString(characters, QLatin1Char('?'))))
            __builtin_trap();
    }
    return 0;
}
