// The run journal reader on arbitrary text, twice: as it is, and with the
// checksum of every line made right, so that the fuzzer reaches the records
// behind the checksums. Laws: a journal read whole is read the same from its
// whole lines alone, what it says hangs together, and an undo mark appended
// to it reads back.
#include "engine/journalformat.h"
#include "engine/runjournal.h"

#include <cstddef>
#include <cstdint>

namespace {
void Check(bool law)
{
    if (!law)
        __builtin_trap();
}

// Every line with its checksum replaced by the right one.
QByteArray Rechained(const QByteArray& data)
{
    std::uint64_t chain = journalformat::ChainStart;
    QByteArray text;
    for (const QByteArray& line : data.split('\n')) {
        const qsizetype mark = line.lastIndexOf("\t#");
        text += journalformat::Line(line.left(mark < 0 ? line.size() : mark).split('\t'), chain);
    }
    return text;
}

void HangsTogether(const Journal& journal, qsizetype size)
{
    Check(journal.WholeBytes <= size);
    Check(journal.LeftToUndo() <= journal.DoneCount());
    Check(journal.DoneCount() <= static_cast<int>(journal.Entries.size()));
    Check(!journal.Aside || journal.Mode == JournalMode::Rename);
    for (const JournalEntry& entry : journal.Entries) {
        Check(!entry.Source.isEmpty() && !entry.Target.isEmpty() && entry.SourceStamp.Valid);
        Check(journal.Mode == JournalMode::Rename || !entry.Temp.isEmpty()); // a rename's is optional
        Check(!entry.Done || journal.Mode == JournalMode::Rename || entry.Copy.Valid);
    }
}

void Read(const QByteArray& data)
{
    Journal journal;
    QString why;
    const JournalRead read = ReadJournalText(data, journal, why);
    Check((read == JournalRead::Whole) == why.isEmpty());
    if (read != JournalRead::Whole)
        return;
    HangsTogether(journal, data.size());
    const QByteArray whole = data.left(journal.WholeBytes);
    Journal again;
    Check(ReadJournalText(whole, again, why) == JournalRead::Whole);
    Check(again.Entries.size() == journal.Entries.size() && again.Chain == journal.Chain);
    if (journal.Undone)
        return;
    std::uint64_t chain = journal.Chain;
    Check(ReadJournalText(whole + journalformat::Line({"U"}, chain), again, why) == JournalRead::Whole);
    Check(again.Undone);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Read(text);
    Read(Rechained(text));
    return 0;
}
