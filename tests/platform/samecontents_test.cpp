/*
 * Checks SameContents, which answers true only for two distinct plain files with equal bytes.
 * Files of patterned bytes are written with one byte changed at the edges of the 256 KiB read
 * buffer, and the source is then paired with a copy, links, a folder, a fifo and missing paths.
 */
#include "platform/samecontents.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Bytes that differ from one position to the next, so that a comparison
// that skips or repeats a block of the read sees other bytes.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Files around and across the read buffer's size (256 KiB).
TEST(SameContents, ComparesEveryByteAcrossBufferBoundaries)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString source = tmp.filePath(QStringLiteral("source"));
    const QString target = tmp.filePath(QStringLiteral("target"));
    constexpr qsizetype K = 1024;
    struct Case {
        const char* name;
        qsizetype size;
        qsizetype changed; // the position whose byte the target has other, or -1
        bool same;
    };
    const Case cases[] = {
        {"empty", 0, -1, true},
        {"one buffer exactly", 256 * K, -1, true},
        {"a byte more than a buffer", 256 * K + 1, -1, true},
        {"several buffers", 900 * K, -1, true},
        {"first byte", 900 * K, 0, false},
        {"last byte of the first buffer", 900 * K, 256 * K - 1, false},
        {"first byte of the second buffer", 900 * K, 256 * K, false},
        {"last byte", 900 * K, 900 * K - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Pattern(c.size);
        QByteArray other = bytes;
        if (c.changed >= 0)
            other[c.changed] = static_cast<char>(~other[c.changed]);
        WriteFile(source, bytes);
        WriteFile(target, other);
        EXPECT_EQ(SameContents(source, target), c.same);
    }
}

TEST(SameContents, OnlyTwoDistinctPlainFilesCanBeTheSame)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString source = tmp.filePath(QStringLiteral("source"));
    WriteFile(source, "bytes");
    const QString copy = tmp.filePath(QStringLiteral("copy"));
    WriteFile(copy, "bytes");
    const QString link = tmp.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(copy, link));
    const QString hardLink = tmp.filePath(QStringLiteral("second name"));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
    const QString folder = tmp.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = tmp.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_TRUE(SameContents(source, copy));
    // A symbolic link does not count, even when it points at a copy with equal bytes.
    EXPECT_FALSE(SameContents(source, link));
    EXPECT_FALSE(SameContents(source, hardLink)); // the source itself
    EXPECT_FALSE(SameContents(source, folder));
    // Opening a fifo for reading can block until a writer comes, so a false answer must also come
    // back without waiting.
    EXPECT_FALSE(SameContents(source, fifo)); // and no wait for a writer
    EXPECT_FALSE(SameContents(source, tmp.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(SameContents(tmp.filePath(QStringLiteral("missing")), copy));
}
} // namespace
