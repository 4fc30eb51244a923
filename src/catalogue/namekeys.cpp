#include "catalogue/namekeys.h"

#include "catalogue/nameorder.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
constexpr size_t PrefixBytes = sizeof(std::uint64_t);

// A collator set as QCollator sets one for a locale, numeric mode on and
// letter case ignored: normalisation on, strength secondary, punctuation
// not ignored. Null when ICU cannot open one.
UCollator* OpenCollator(const QLocale& locale)
{
    const QByteArray name = locale.bcp47Name().toLatin1().replace('-', '_');
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return nullptr;
    const std::pair<UColAttribute, UColAttributeValue> settings[] = {
        {UCOL_NORMALIZATION_MODE, UCOL_ON},
        {UCOL_STRENGTH, UCOL_SECONDARY},
        {UCOL_NUMERIC_COLLATION, UCOL_ON},
        {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
    };
    for (const auto& [attribute, value] : settings) {
        status = U_ZERO_ERROR;
        ucol_setAttribute(collator, attribute, value, &status);
    }
    return collator;
}

// Eight bytes of a key from `at` as one number, zeros past the key's end.
std::uint64_t PrefixOf(const char* key, size_t length, size_t at)
{
    std::uint64_t prefix = 0;
    for (size_t i = at; i < at + PrefixBytes; ++i)
        prefix = prefix << 8 | (i < length ? static_cast<unsigned char>(key[i]) : 0U);
    return prefix;
}
} // namespace

QLocale NameCollationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

struct NameKeys::Sortable {
    std::uint64_t Prefix; // eight bytes of the key after those all keys share
    std::uint32_t Index;
};

NameKeys::NameKeys(const std::vector<QString>& names, size_t begin, size_t end, const QLocale& locale)
    : names_(names), begin_(begin)
{
    UCollator* collator = OpenCollator(locale);
    starts_.reserve(end - begin + 1);
    bytes_.reserve((end - begin) * 24);
    for (size_t i = begin; i < end; ++i) {
        const QString& name = names[i];
        const size_t start = bytes_.size();
        starts_.push_back(static_cast<std::uint32_t>(start));
        // A name's key seldom takes more than two bytes a character.
        bytes_.resize(start + 16 + 2 * static_cast<size_t>(name.size()));
        for (;;) {
            const auto room = static_cast<std::int32_t>(bytes_.size() - start);
            const std::int32_t size = collator ? ucol_getSortKey(collator, reinterpret_cast<const UChar*>(name.utf16()),
                                                                 static_cast<std::int32_t>(name.size()),
                                                                 reinterpret_cast<std::uint8_t*>(bytes_.data() + start), room)
                                               : 0;
            if (size <= room) {
                // The key with its ending '\0'; without a collator, an empty key.
                bytes_.resize(start + static_cast<size_t>(std::max(size, 1)));
                bytes_.back() = '\0';
                break;
            }
            bytes_.resize(start + static_cast<size_t>(size));
        }
    }
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    if (collator)
        ucol_close(collator);
}

int NameKeys::Compare(const NameKeys& x, std::uint32_t a, const NameKeys& y, std::uint32_t b)
{
    const int byKey = std::strcmp(x.Key(a), y.Key(b));
    return byKey != 0 ? byKey : CompareNameBytes(x.Name(a), y.Name(b));
}

size_t NameKeys::CommonLength() const
{
    if (starts_.size() < 2)
        return 0;
    size_t common = KeyLength(0);
    for (std::uint32_t i = 1; i + 1 < starts_.size() && common > 0; ++i)
        common = static_cast<size_t>(std::mismatch(Key(0), Key(0) + common, Key(i)).first - Key(0));
    return common;
}

int NameKeys::CompareAfter(size_t common, std::uint32_t a, std::uint32_t b) const
{
    // Keys equal up to here end at the same byte: one that ends here equals the other.
    if (KeyLength(a) >= common + PrefixBytes) {
        const int byKey = std::strcmp(Key(a) + common + PrefixBytes, Key(b) + common + PrefixBytes);
        if (byKey != 0)
            return byKey;
    }
    return CompareNameBytes(Name(a), Name(b));
}

std::vector<std::uint32_t> NameKeys::Order() const
{
    const size_t common = CommonLength();
    std::vector<Sortable> sortable;
    sortable.reserve(starts_.size() - 1);
    for (std::uint32_t i = 0; i + 1 < starts_.size(); ++i)
        sortable.push_back({PrefixOf(Key(i), KeyLength(i), common), i});
    // The prefixes decide most comparisons from the array itself.
    std::sort(sortable.begin(), sortable.end(), [this, common](const Sortable& p, const Sortable& q) {
        if (p.Prefix != q.Prefix)
            return p.Prefix < q.Prefix;
        const int byName = CompareAfter(common, p.Index, q.Index);
        return byName != 0 ? byName < 0 : p.Index < q.Index;
    });
    std::vector<std::uint32_t> order;
    order.reserve(sortable.size());
    for (const Sortable& entry : sortable)
        order.push_back(entry.Index);
    return order;
}
