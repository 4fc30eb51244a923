#include "catalogue/sharedtext.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <atomic>

namespace {
// Texts sit in chunks that never move, so that a thread holding an id reads
// its text without a lock while another thread adds texts; only adding locks.
constexpr std::uint32_t ChunkBits = 12;
constexpr std::uint32_t ChunkSize = 1U << ChunkBits;
constexpr std::uint32_t MaxChunks = 1U << 14; // 64 million texts

struct TextTable {
    std::array<std::atomic<QString*>, MaxChunks> Chunks {};
    QMutex Lock;
    QHash<QString, std::uint32_t> Ids;
    std::uint32_t Count = 1; // id 0 is the empty text
    std::uint32_t Last = 0;  // rows made together mostly share their texts

    const QString& At(std::uint32_t id) const
    {
        return Chunks[id >> ChunkBits].load(std::memory_order_acquire)[id & (ChunkSize - 1)];
    }
    std::uint32_t Add(const QString& text)
    {
        const std::uint32_t id = Count;
        std::atomic<QString*>& chunk = Chunks[id >> ChunkBits];
        if (!chunk.load(std::memory_order_relaxed))
            chunk.store(new QString[ChunkSize], std::memory_order_release);
        chunk.load(std::memory_order_relaxed)[id & (ChunkSize - 1)] = text;
        Ids.insert(text, id);
        ++Count;
        return id;
    }
};

TextTable& Table()
{
    static TextTable* table = [] {
        auto* made = new TextTable; // lives as long as the process: ids may outlive any static
        made->Chunks[0].store(new QString[ChunkSize], std::memory_order_release);
        return made;
    }();
    return *table;
}
} // namespace

const QString& SharedText::Text() const
{
    return Table().At(id_);
}

std::uint32_t SharedText::IdOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    TextTable& table = Table();
    QMutexLocker locker(&table.Lock);
    const QString& last = table.At(table.Last);
    // Texts handed round the program mostly share their characters too.
    if ((last.constData() == text.constData() && last.size() == text.size()) || last == text)
        return table.Last;
    const auto found = table.Ids.constFind(text);
    table.Last = found == table.Ids.cend() ? table.Add(text) : found.value();
    return table.Last;
}
