/*
 * Checks that StampReader gives each input path exactly one FileStamp, in input order, equal to
 * what StampOf reports for that path. Paths come from MixedPaths, so missing files must get
 * invalid stamps and present files valid ones. A second test destroys readers straight after
 * construction, while they are still reading.
 */
#include "platform/stampreader.h"

#include "support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Files and missing paths mixed, more than one piece's worth, so that both
// threads read some of them.
std::vector<QString> MixedPaths(const QTemporaryDir& dir, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.jpg").arg(i));
        // Indexes 3, 10, 17 and so on are never written, so those stamps must be invalid. Sizes of
        // i % 50 bytes make the present files differ from one another.
        if (i % 7 != 3)
            WriteFile(path, QByteArray(i % 50, 'x'));
        paths.push_back(path);
    }
    return paths;
}

TEST(StampReader, GivesEachPathItsOwnStampInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The counts cover no paths, a single path, and many paths.
    for (const int count : {0, 1, 1000}) {
        SCOPED_TRACE(count);
        const std::vector<QString> paths = MixedPaths(dir, count);
        FileSystemIds ids;
        StampReader reader(paths, ids);
        const std::vector<FileStamp>& stamps = reader.Stamps();
        ASSERT_EQ(stamps.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(stamps[i], StampOf(paths[i])) << paths[i].toStdString();
            EXPECT_EQ(stamps[i].Valid, i % 7 != 3);
        }
    }
}

TEST(StampReader, CanBeDroppedWhileItReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<QString> paths = MixedPaths(dir, 5000);
    FileSystemIds ids;
    for (int i = 0; i < 20; ++i)
        StampReader reader(paths, ids); // destroyed at once: stops and joins its thread
    StampReader reader(paths, ids);
    // A reader that is left alone still reaches the last path and gives it its correct stamp.
    EXPECT_EQ(reader.Stamps().back(), StampOf(paths.back()));
}
} // namespace
