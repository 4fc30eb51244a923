// Listing folders whose names or filters are out of the ordinary.
#include "catalogue/folderscan.h"

#include "support/badfiles.h"
#include "support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The fixture holds a temporary folder. SetUp stops the test if the folder could not be made, and
// TearDown calls RemoveContents on it.
class ScanBadInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    void TearDown() override { RemoveContents(tmp_.path()); }
    QString Folder() const { return tmp_.path() + QLatin1Char('/'); }

    // The names are sorted, so the cases compare sets of names rather than scan order.
    QStringList Names(const QString& filter) const
    {
        QStringList names;
        for (const FileRow& row : ScanFolder(Folder(), filter))
            names.append(row.Name);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QTemporaryDir tmp_;
};

TEST_F(ScanBadInput, ListsUnusualNamesWithTheirOwnSizes)
{
    // The names hold a newline, a backslash, a leading dash, UTF-8 accents, invalid UTF-8 bytes,
    // and 255 bytes in total: 251 letters plus ".jpg".
    const QList<QByteArray> names {
        "line\nbreak.jpg", "back\\slash.jpg", "-rf.jpg", "\xc3\xa9t\xc3\xa9.jpg", QByteArray(251, 'n') + ".jpg",
        "bad\xff\xfe.jpg",
    };
    for (const QByteArray& name : names)
        WriteRaw(Folder(), name);
    const std::vector<FileRow> rows = ScanFolder(Folder(), QStringLiteral("*.jpg"));
    ASSERT_EQ(rows.size(), size_t(names.size()));
    for (const FileRow& row : rows) {
        // These bytes are used only in the failure message.
        const QByteArray bytes = QFile::encodeName(row.Name);
        // Each row keeps the file's own size; a name that is not UTF-8 is
        // shown with replacement characters.
        const auto own = std::find_if(names.cbegin(), names.cend(), [&](const QByteArray& name) {
            return QFile::decodeName(name) == row.Name;
        });
        ASSERT_NE(own, names.cend()) << bytes.toStdString();
        EXPECT_EQ(row.Size, own->size());
        EXPECT_EQ(row.SourcePath(), Folder() + row.Name);
        EXPECT_EQ(row.Directory, Folder());
    }
}

// The path is scanned both with and without its last character; neither scan may list anything.
TEST_F(ScanBadInput, ListsNothingBeyondPathMax)
{
    const DeepFolder deep(Folder());
    EXPECT_TRUE(ScanFolder(deep.Path(), QStringLiteral("*.*")).empty());
    EXPECT_TRUE(ScanFolder(deep.Path().chopped(1), QStringLiteral("x.jpg")).empty());
}

TEST_F(ScanBadInput, FiltersOfTenThousandCharacters)
{
    // Three files sit in the folder: a name of thirty a's, b.PNG and c.JPG.
    const QString many(30, QLatin1Char('a'));
    for (const QString& name : {many + QStringLiteral(".jpg"), QStringLiteral("b.PNG"), QStringLiteral("c.JPG")})
        WriteFile(Folder() + name, "x");
    const QStringList everything {many + QStringLiteral(".jpg"), QStringLiteral("b.PNG"), QStringLiteral("c.JPG")};
    // Matching ignores case, since "jpg" also matches c.JPG. Ten thousand '?' need a name that
    // long, so nothing matches. Five thousand "*a" pairs need five thousand a's and match nothing,
    // while fifteen pairs match only the name with thirty a's.
    const std::pair<QString, QStringList> cases[] = {
        {QString(10000, QLatin1Char('*')), everything},
        {QString(9997, QLatin1Char('*')) + QStringLiteral("jpg"), {many + QStringLiteral(".jpg"), QStringLiteral("c.JPG")}},
        {QString(10000, QLatin1Char('?')), {}},
        {QStringLiteral("*a").repeated(5000), {}},
        {QStringLiteral("*a").repeated(15) + QString(9970, QLatin1Char('*')), {many + QStringLiteral(".jpg")}},
        {QString(10000, QLatin1Char('x')), {}},
        {QString(9999, QLatin1Char('*')) + QLatin1Char('/'), {}},
    };
    for (const auto& [filter, expected] : cases) {
        SCOPED_TRACE(filter.left(40).toStdString());
        EXPECT_EQ(Names(filter), expected);
    }
}
} // namespace
