#include "catalogue/nameorder.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {
// The C locale's collator compares code units and knows no numbers: the
// neutral order of the English locale serves there instead.
QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

// Names added since the last hand-over travel in batches of this many.
constexpr size_t BatchSize = 512;
// The sorter's thread sorts each run of this many keys and merges the runs
// while names still arrive; what is left after the last name is one short
// run to sort and the merges of the runs on the stack.
constexpr size_t RunSize = 1024;

// Index order of names by keys; ties by the names' bytes, then by index.
struct KeyedNames {
    std::vector<QString> Names;
    std::vector<QCollatorSortKey> Keys;

    bool Before(std::uint32_t a, std::uint32_t b) const
    {
        const int byKey = Keys[a].compare(Keys[b]);
        if (byKey != 0)
            return byKey < 0;
        const int byBytes = CompareNameBytes(Names[a], Names[b]);
        return byBytes != 0 ? byBytes < 0 : a < b;
    }
    auto Less() const
    {
        return [this](std::uint32_t a, std::uint32_t b) { return Before(a, b); };
    }
};

// Sorted runs of an index order, merged as they come so that no run is
// shorter than the run after it: the runs' lengths then halve from the
// first to the last, and what is left to merge at the end is little more
// than one pass.
class RunStack {
public:
    // The run from the end of the last one to `end` is sorted.
    void Push(std::vector<std::uint32_t>& order, size_t end, const KeyedNames& keyed)
    {
        starts_.push_back(end_);
        end_ = end;
        while (starts_.size() > 1 && Length(starts_.size() - 2) <= Length(starts_.size() - 1))
            MergeLastTwo(order, keyed);
    }

    void MergeAll(std::vector<std::uint32_t>& order, const KeyedNames& keyed)
    {
        while (starts_.size() > 1)
            MergeLastTwo(order, keyed);
    }

private:
    size_t Length(size_t run) const { return (run + 1 < starts_.size() ? starts_[run + 1] : end_) - starts_[run]; }

    void MergeLastTwo(std::vector<std::uint32_t>& order, const KeyedNames& keyed)
    {
        const auto at = [&order](size_t i) { return order.begin() + static_cast<std::ptrdiff_t>(i); };
        const size_t second = starts_.back();
        starts_.pop_back();
        std::inplace_merge(at(starts_.back()), at(second), at(end_), keyed.Less());
    }

    std::vector<size_t> starts_;
    size_t end_ = 0;
};
} // namespace

NameCollator::NameCollator() : collator_(new QCollator(CollationLocale()))
{
    collator_->setNumericMode(true);
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
}

NameCollator::~NameCollator()
{
    delete collator_;
}

QCollatorSortKey NameCollator::Key(const QString& name) const
{
    return collator_->sortKey(name);
}

int NameCollator::Compare(const QString& a, const QString& b) const
{
    const int byCollation = collator_->compare(a, b);
    return byCollation != 0 ? byCollation : CompareNameBytes(a, b);
}

int CompareNameBytes(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    const QByteArray x = QFile::encodeName(a);
    const QByteArray y = QFile::encodeName(b);
    const int common = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
    if (common != 0)
        return common;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

struct NameSorter::Shared {
    std::mutex Lock;
    std::condition_variable Arrived;
    std::vector<QString> Handed; // names handed over and not yet keyed
    bool Finished = false;
    std::condition_variable Sorted;
    bool Done = false; // Order holds every name's place

    std::vector<QString> Batch; // the caller's names not yet handed over
    KeyedNames Keyed;           // the thread's own
    std::vector<std::uint32_t> Order;
    RunStack Runs;
    size_t SortedUpTo = 0;
    std::thread Worker;

    void Hand(bool finish)
    {
        {
            const std::lock_guard<std::mutex> hold(Lock);
            Handed.insert(Handed.end(), std::make_move_iterator(Batch.begin()), std::make_move_iterator(Batch.end()));
            Finished = Finished || finish;
        }
        Batch.clear();
        Arrived.notify_one();
    }

    void Run()
    {
        const NameCollator collator;
        for (;;) {
            std::vector<QString> names;
            bool finished = false;
            {
                std::unique_lock<std::mutex> hold(Lock);
                Arrived.wait(hold, [this] { return !Handed.empty() || Finished; });
                names.swap(Handed);
                finished = Finished;
            }
            Take(collator, names);
            if (finished)
                break;
        }
        SortRun();
        Runs.MergeAll(Order, Keyed);
        {
            const std::lock_guard<std::mutex> hold(Lock);
            Done = true;
        }
        Sorted.notify_one();
        // The keys go here, while the caller puts its rows in order.
        Keyed = {};
    }

    void Take(const NameCollator& collator, std::vector<QString>& names)
    {
        for (QString& name : names) {
            Keyed.Keys.push_back(collator.Key(name));
            Keyed.Names.push_back(std::move(name));
            Order.push_back(static_cast<std::uint32_t>(Order.size()));
            if (Order.size() - SortedUpTo >= RunSize)
                SortRun();
        }
    }

    // Sorts the keys not yet in a run into one.
    void SortRun()
    {
        if (SortedUpTo == Order.size())
            return;
        std::sort(Order.begin() + static_cast<std::ptrdiff_t>(SortedUpTo), Order.end(), Keyed.Less());
        SortedUpTo = Order.size();
        Runs.Push(Order, SortedUpTo, Keyed);
    }
};

NameSorter::NameSorter() : shared_(new Shared)
{
    shared_->Worker = std::thread([s = shared_] { s->Run(); });
}

NameSorter::~NameSorter()
{
    if (!shared_->Finished)
        shared_->Hand(true);
    shared_->Worker.join();
    delete shared_;
}

void NameSorter::Add(const QString& name)
{
    shared_->Batch.push_back(name);
    if (shared_->Batch.size() >= BatchSize)
        shared_->Hand(false);
}

std::vector<std::uint32_t> NameSorter::Order()
{
    shared_->Hand(true);
    std::unique_lock<std::mutex> hold(shared_->Lock);
    shared_->Sorted.wait(hold, [this] { return shared_->Done; });
    return std::move(shared_->Order);
}

namespace {
struct SortedPart {
    KeyedNames Keyed;
    std::vector<std::uint32_t> Order; // indices into Keyed, sorted
};

SortedPart SortPart(const std::vector<QString>& names, size_t begin, size_t end)
{
    const NameCollator collator;
    SortedPart part;
    part.Keyed.Names.reserve(end - begin);
    part.Keyed.Keys.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        part.Keyed.Names.push_back(names[i]);
        part.Keyed.Keys.push_back(collator.Key(names[i]));
        part.Order.push_back(static_cast<std::uint32_t>(i - begin));
    }
    std::sort(part.Order.begin(), part.Order.end(), part.Keyed.Less());
    return part;
}

// Whether entry a of the first part sorts after entry b of the second; a
// tie keeps the first part's entry first, as its index is lower.
bool SecondFirst(const SortedPart& first, std::uint32_t a, const SortedPart& second, std::uint32_t b)
{
    const int byKey = first.Keyed.Keys[a].compare(second.Keyed.Keys[b]);
    if (byKey != 0)
        return byKey > 0;
    return CompareNameBytes(first.Keyed.Names[a], second.Keyed.Names[b]) > 0;
}
} // namespace

std::vector<std::uint32_t> NameOrderOf(const std::vector<QString>& names)
{
    const size_t half = names.size() / 2;
    SortedPart first;
    std::thread worker([&first, &names, half] { first = SortPart(names, 0, half); });
    const SortedPart second = SortPart(names, half, names.size());
    worker.join();

    std::vector<std::uint32_t> order;
    order.reserve(names.size());
    auto a = first.Order.cbegin();
    auto b = second.Order.cbegin();
    while (a != first.Order.cend() && b != second.Order.cend()) {
        if (SecondFirst(first, *a, second, *b))
            order.push_back(static_cast<std::uint32_t>(half + *b++));
        else
            order.push_back(*a++);
    }
    order.insert(order.end(), a, first.Order.cend());
    for (; b != second.Order.cend(); ++b)
        order.push_back(static_cast<std::uint32_t>(half + *b));
    return order;
}
