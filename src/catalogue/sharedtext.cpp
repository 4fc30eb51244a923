#include "catalogue/sharedtext.h"

#include <QHash>

#include <deque>

namespace {
struct TextTable {
    std::deque<QString> Texts {QString()}; // a deque keeps references valid as it grows
    QHash<QString, std::uint32_t> Ids;
    std::uint32_t Last = 0; // rows made together mostly share their texts
};

TextTable& Table()
{
    static TextTable table;
    return table;
}
} // namespace

const QString& SharedText::Text() const
{
    return Table().Texts[id_];
}

std::uint32_t SharedText::IdOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    TextTable& table = Table();
    const QString& last = table.Texts[table.Last];
    // Texts handed round the program mostly share their characters too.
    if ((last.constData() == text.constData() && last.size() == text.size()) || last == text)
        return table.Last;
    auto found = table.Ids.constFind(text);
    if (found == table.Ids.cend()) {
        found = table.Ids.insert(text, static_cast<std::uint32_t>(table.Texts.size()));
        table.Texts.push_back(text);
    }
    table.Last = found.value();
    return table.Last;
}
