#include "ui/memotext.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// The store's lines and line starts agree with its text split at line feeds.
void ExpectConsistent(const TMemoText& store)
{
    const QStringList lines = store.Text().split(u'\n');
    ASSERT_EQ(store.LineCount(), lines.size()) << store.Text().toStdString();
    for (int line = 0; line < store.LineCount(); ++line) {
        EXPECT_EQ(store.Line(line).toString(), lines[line]) << line;
        EXPECT_EQ(store.LineOf(store.LineStart(line)), line);
        EXPECT_EQ(store.LineOf(store.LineEnd(line)), line);
    }
}

TEST(AMemoText, AppendsTextAsNewLines)
{
    const struct {
        const char16_t* Before;
        const char16_t* Appended;
        const char16_t* After;
        int Lines;
    } cases[] = {
        {u"", u"", u"", 1},
        {u"", u"a", u"a", 1},
        {u"", u"a\nb", u"a\nb", 2},
        {u"x", u"a", u"x\na", 2},
        {u"x\n", u"a\nb", u"x\n\na\nb", 4},
        {u"x", u"", u"x\n", 2},
    };
    for (const auto& c : cases) {
        TMemoText store;
        store.SetText(QString::fromUtf16(c.Before));
        store.Append(QString::fromUtf16(c.Appended));
        EXPECT_EQ(store.Text(), QString::fromUtf16(c.After));
        EXPECT_EQ(store.LineCount(), c.Lines);
        ExpectConsistent(store);
    }
}

TEST(AMemoText, TakesAnAppendedTextIntoAnEmptyStoreWithoutCopyingIt)
{
    QString text = QStringLiteral("line one\nline two");
    const QChar* characters = text.constData();
    TMemoText store;
    store.Append(std::move(text));
    EXPECT_EQ(store.Text().constData(), characters);
    EXPECT_EQ(store.LineCount(), 2);
}

TEST(AMemoText, KeepsItsLineStartsThroughEditsAcrossLineBreaks)
{
    const struct {
        qsizetype Position, Length;
        const char16_t* Text;
        const char16_t* After;
    } cases[] = {
        {1, 0, u"\n", u"a\nb\ncd\nef"},
        {1, 3, u"", u"ad\nef"},
        {0, 8, u"x", u"x"},
        {3, 0, u"1\n2\n", u"ab\n1\n2\ncd\nef"},
        {2, 4, u"+\n-", u"ab+\n-ef"},
        {8, 0, u"\n", u"ab\ncd\nef\n"},
    };
    for (const auto& c : cases) {
        TMemoText store;
        store.SetText(QStringLiteral("ab\ncd\nef"));
        store.Replace(c.Position, c.Length, QString::fromUtf16(c.Text));
        EXPECT_EQ(store.Text(), QString::fromUtf16(c.After));
        ExpectConsistent(store);
    }
}

TEST(AMemoText, MatchesAPlainStringThroughRandomEdits)
{
    QRandomGenerator random(7);
    const QString pieces[] = {QStringLiteral("\n"), QStringLiteral("ab"), QStringLiteral("x\ny"), QString(),
        QStringLiteral("\n\n")};
    TMemoText store;
    QString model;
    for (int step = 0; step < 300; ++step) {
        const qsizetype position = random.bounded(int(model.size()) + 1);
        const qsizetype length = random.bounded(int(std::min<qsizetype>(4, model.size() - position)) + 1);
        const QString& text = pieces[random.bounded(5)];
        store.Replace(position, length, text);
        model.replace(position, length, text);
        ASSERT_EQ(store.Text(), model);
        ExpectConsistent(store);
    }
}
} // namespace
