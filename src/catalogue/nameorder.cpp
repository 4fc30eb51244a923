/*
 * Orders file names with case ignored and digit runs compared as numbers, breaking collation ties
 * by the names' encoded bytes. NameCollator compares one pair of names through a QCollator.
 * NameOrderOf sorts each half of the list by its ICU collation keys, the first half on a worker
 * thread and the second on the caller's, then merges the two sorted halves into one index order.
 */
#include "catalogue/nameorder.h"

#include "catalogue/namekeys.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

NameCollator::NameCollator() : collator_(new QCollator(NameCollationLocale()))
{
    // Numeric mode and ignored case are the settings NameKeys gives its own collator, so pairwise
    // compares and key sorts agree.
    collator_->setNumericMode(true);
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
}

NameCollator::~NameCollator()
{
    delete collator_;
}

int NameCollator::Compare(const QString& a, const QString& b) const
{
    const int byCollation = collator_->compare(a, b);
    return byCollation != 0 ? byCollation : CompareNameBytes(a, b);
}

int CompareNameBytes(const QString& a, const QString& b)
{
    // Equal strings return at once, before either name is encoded.
    if (a == b)
        return 0;
    const QByteArray x = QFile::encodeName(a);
    const QByteArray y = QFile::encodeName(b);
    // The shorter length is compared first; if those bytes match, the shorter name sorts first, so
    // "ab" comes before "abc".
    const int common = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
    if (common != 0)
        return common;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

std::vector<std::uint32_t> NameOrderOnThisThread(const std::vector<QString>& names)
{
    return NameKeys(names, 0, names.size()).Order();
}

std::vector<std::uint32_t> NameOrderOf(const std::vector<QString>& names)
{
    // For 5 names, half is 2: the worker keys names 0 and 1, and this thread keys names 2 to 4.
    // The second half's indices start at 0, so the merge adds half.
    const size_t half = names.size() / 2;
    std::optional<NameKeys> firstKeys;
    std::vector<std::uint32_t> first;
    std::thread worker([&] {
        firstKeys.emplace(names, 0, half);
        first = firstKeys->Order();
    });
    const NameKeys secondKeys(names, half, names.size());
    const std::vector<std::uint32_t> second = secondKeys.Order();
    // firstKeys and first are written by the worker, so they are read only after the join.
    worker.join();

    std::vector<std::uint32_t> order;
    order.reserve(names.size());
    auto a = first.cbegin();
    auto b = second.cbegin();
    while (a != first.cend() && b != second.cend()) {
        // A tie keeps the first half's name first, as its index is lower.
        if (NameKeys::Compare(*firstKeys, *a, secondKeys, *b) > 0)
            order.push_back(static_cast<std::uint32_t>(half + *b++));
        else
            order.push_back(*a++);
    }
    order.insert(order.end(), a, first.cend());
    for (; b != second.cend(); ++b)
        order.push_back(static_cast<std::uint32_t>(half + *b));
    return order;
}
