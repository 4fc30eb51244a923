/*
 * Tests the file operations against a real temporary folder. They cover existence checks, file
 * name rules, file identity through links, and the folder handle with its no-replace rename and
 * its check that a path still names the opened folder. They also cover PendingCopy, which writes a
 * temporary file beside the target and then places it under the target name. Ok() reports whether
 * the temporary copy was made and Place() moves it without replacing anything. A copy that is
 * given up leaves neither a temporary file nor a changed target.
 */
#include "platform/fileops.h"
#include "platform/pendingcopy.h"
#include "platform/platformerror.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {
class FileOps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString At(const QString& name) const { return tmp_.filePath(name); }
    QString MakeDir(const QString& name) const
    {
        // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(QDir(tmp_.path()).mkpath(name));
        return At(name);
    }
    // Every entry of a folder, hidden ones included.
    static QStringList Entries(const QString& folder)
    {
        // NoDotAndDotDot leaves out "." and "..", so an empty folder lists nothing while a
        // leftover temporary file of any name, hidden ones included, shows up.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QTemporaryDir tmp_;
};

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes the content the same on every run.
    QRandomGenerator generator(42);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

TEST_F(FileOps, ExistenceTellsFilesFromFolders)
{
    WriteFile(At("file"), "x");
    MakeDir("folder");
    // The links point to the file, to the folder and to a name that does not exist. The checks
    // must follow links and treat a broken link as neither a file nor a folder.
    ASSERT_TRUE(QFile::link(At("file"), At("file-link")));
    ASSERT_TRUE(QFile::link(At("folder"), At("folder-link")));
    ASSERT_TRUE(QFile::link(At("nowhere"), At("broken-link")));
    struct Case {
        const char* Name;
        bool IsFile;
        bool IsFolder;
    };
    const Case cases[] = {
        {"file", true, false},         {"folder", false, true},  {"file-link", true, false},
        {"folder-link", false, true}, {"broken-link", false, false}, {"missing", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FileExists(At(c.Name)), c.IsFile);
        EXPECT_EQ(DirectoryExists(At(c.Name)), c.IsFolder);
    }
    // An empty path is neither a file nor a folder, while a folder named with a trailing slash
    // still counts as a folder.
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(DirectoryExists(QString()));
    EXPECT_TRUE(DirectoryExists(At("folder") + QLatin1Char('/')));
}

TEST(FileNames, OnlyOneFileNameIsAccepted)
{
    struct Case {
        QString Name;
        bool Accepted;
    };
    // The length limit is in UTF-8 bytes, not characters: 255 one-byte letters pass and 256 fail.
    // é takes two bytes, so 127 of them pass and 128 fail. Backslashes and leading dots are
    // allowed; a slash anywhere, a NUL, ".", ".." and the empty name are not.
    const Case cases[] = {
        {QStringLiteral("IMG-001.jpg"), true},
        {QStringLiteral("..1.jpg"), true},
        {QStringLiteral("a\\b.jpg"), true},
        {QString(255, QLatin1Char('n')), true},
        {QString(256, QLatin1Char('n')), false},
        {QString(127, QChar(0x00E9)), true},  // 254 bytes in UTF-8
        {QString(128, QChar(0x00E9)), false}, // 256 bytes
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../x-001.jpg"), false},
        {QStringLiteral("a/b-001.jpg"), false},
        {QStringLiteral("x-001.jpg/"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        EXPECT_EQ(IsOneFileName(c.Name), c.Accepted);
    }
}

TEST_F(FileOps, IdentityFollowsLinksAndTellsFilesApart)
{
    WriteFile(At("a"), "a");
    WriteFile(At("b"), "b");
    MakeDir("real");
    WriteFile(At("real/c"), "c");
    ASSERT_TRUE(QFile::link(At("real"), At("alias")));
    EXPECT_TRUE(IdentityOf(At("a")).Valid);
    EXPECT_FALSE(IdentityOf(At("a")) == IdentityOf(At("b")));
    // Reaching one file through a linked folder and through its real folder gives equal
    // identities; a missing file gives an invalid one.
    EXPECT_EQ(IdentityOf(At("alias/c")), IdentityOf(At("real/c")));
    EXPECT_FALSE(IdentityOf(At("missing")).Valid);
}

TEST_F(FileOps, FolderThatCannotBeOpenedRaisesTheSystemsDescription)
{
    WriteFile(At("file"), "x");
    // The constructor must throw for a missing folder, for a regular file addressed as a folder
    // and for the empty path. Its message names the folder and carries the system's text for the
    // error.
    for (const QString& folder : {At("gone") + QLatin1Char('/'), At("file") + QLatin1Char('/'), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        try {
            FolderHandle handle(folder);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("cannot be made the current directory")));
            EXPECT_TRUE(error.Message().contains(folder));
            EXPECT_TRUE(error.Message().contains(QStringLiteral("No such file or directory"))
                        || error.Message().contains(QStringLiteral("Not a directory")))
                << error.Message().toStdString();
        }
    }
}

TEST_F(FileOps, RenameMovesTheEntryInsideItsFolder)
{
    const QString folder = MakeDir("f");
    WriteFile(folder + QStringLiteral("/old.jpg"), "picture");
    // The folder is given with a trailing slash here and without one in the next test; the handle
    // must work both ways.
    const FolderHandle handle(folder + QLatin1Char('/'));
    ASSERT_TRUE(handle.RenameNoReplace(QStringLiteral("old.jpg"), QStringLiteral("new.jpg")));
    EXPECT_EQ(Entries(folder), QStringList {QStringLiteral("new.jpg")});
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/new.jpg")), "picture");
}

// A plain rename(2) would replace each of these targets without a word.
TEST_F(FileOps, RenameNeverReplacesWhatHoldsTheNewName)
{
    const QString folder = MakeDir("f");
    WriteFile(folder + QStringLiteral("/old.jpg"), "old");
    WriteFile(folder + QStringLiteral("/file.jpg"), "file");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/broken.jpg")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/file.jpg"), folder + QStringLiteral("/link.jpg")));
    MakeDir(QStringLiteral("f/empty.jpg"));
    const FolderHandle handle(folder);
    // Each taken name must hold against the rename: a regular file, a broken link, a link to a
    // file and an empty folder. Afterwards every entry is checked to be as before.
    for (const char* taken : {"file.jpg", "broken.jpg", "link.jpg", "empty.jpg"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(handle.RenameNoReplace(QStringLiteral("old.jpg"), QString::fromLatin1(taken)));
    }
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/old.jpg")), "old");
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/file.jpg")), "file");
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/broken.jpg")).isSymLink());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/empty.jpg")).isDir());
    // A missing source fails as well and creates nothing under the new name.
    EXPECT_FALSE(handle.RenameNoReplace(QStringLiteral("missing.jpg"), QStringLiteral("other.jpg")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/other.jpg")));
}

TEST_F(FileOps, CopyTakesContentPermissionsAndLastWriteTime)
{
    // Random content of several mebibytes with an odd 17-byte tail, so dropped or repeated bytes
    // would show in the comparison.
    const QByteArray content = RandomBytes(3 * 1024 * 1024 + 17);
    WriteFile(At("source.jpg"), content);
    ASSERT_EQ(::chmod(QFile::encodeName(At("source.jpg")).constData(), 0640), 0);
    const QDateTime written(QDate(2009, 6, 28), QTime(14, 30, 12));
    // The access time is three days after the write time, so a copy carrying the wrong one of the
    // two would show.
    SetFileTimes(At("source.jpg"), written.addDays(3), written);
    const QString out = MakeDir("out");

    PendingCopy pending(At("source.jpg"), out + QStringLiteral("/copy.jpg"));
    ASSERT_TRUE(pending.Ok());
    // The stamp already knows the size before Place, and after Place the target's stamp must equal
    // it exactly.
    EXPECT_EQ(pending.Stamp().Size, content.size());
    ASSERT_TRUE(pending.Place());
    EXPECT_EQ(StampOf(out + QStringLiteral("/copy.jpg")), pending.Stamp());

    EXPECT_EQ(ReadFile(out + QStringLiteral("/copy.jpg")), content);
    const QFileInfo copy(out + QStringLiteral("/copy.jpg"));
    EXPECT_EQ(copy.lastModified(), written);
    EXPECT_EQ(copy.permissions(), QFileInfo(At("source.jpg")).permissions());
    // Only the copy is in the output folder; the temporary file did not stay behind.
    EXPECT_EQ(Entries(out), QStringList {QStringLiteral("copy.jpg")});
    EXPECT_EQ(ReadFile(At("source.jpg")), content);
}

TEST_F(FileOps, CopyNeverReplacesAnEarlierTargetAndLeavesNoTemporaryFile)
{
    WriteFile(At("source.jpg"), "new content");
    const QString out = MakeDir("out");
    WriteFile(out + QStringLiteral("/target.jpg"), "earlier target");
    {
        // The third argument names the temporary file, which already holds the whole content
        // before Place.
        PendingCopy copy(At("source.jpg"), out + QStringLiteral("/target.jpg"), out + QStringLiteral("/.named-temp"));
        ASSERT_TRUE(copy.Ok());
        EXPECT_EQ(ReadFile(out + QStringLiteral("/.named-temp")), "new content");
        // Place refuses because target.jpg exists. Leaving the block ends the copy, and the
        // listing below shows that its temporary file is gone too.
        EXPECT_FALSE(copy.Place());
    }
    EXPECT_EQ(ReadFile(out + QStringLiteral("/target.jpg")), "earlier target");
    EXPECT_EQ(Entries(out), QStringList {QStringLiteral("target.jpg")});
    // A temporary name that is taken is never written into.
    WriteFile(out + QStringLiteral("/.taken"), "someone's");
    // The constructor fails without writing into the taken name.
    EXPECT_FALSE(PendingCopy(At("source.jpg"), out + QStringLiteral("/new.jpg"), out + QStringLiteral("/.taken")).Ok());
    EXPECT_EQ(ReadFile(out + QStringLiteral("/.taken")), "someone's");
}

TEST_F(FileOps, FailedCopyLeavesNoTemporaryFileAndTheTargetIntact)
{
    const QString out = MakeDir("out");
    WriteFile(out + QStringLiteral("/target.jpg"), "earlier");
    WriteFile(At("source.jpg"), "source");
    MakeDir("out/folder.jpg");
    MakeDir("sourcefolder");
    struct Case {
        const char* Why;
        QString Source;
        QString Target;
    };
    const Case cases[] = {
        {"source gone", At("gone.jpg"), out + QStringLiteral("/target.jpg")},
        {"source is a folder", At("sourcefolder"), out + QStringLiteral("/target.jpg")},
        // Fails only at the last step, once the temporary file is complete.
        {"target is a folder", At("source.jpg"), out + QStringLiteral("/folder.jpg")},
        {"output folder gone", At("source.jpg"), At("nowhere/target.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        {
            PendingCopy copy(c.Source, c.Target);
            // The && skips Place when the copy already failed. Either way the output folder keeps
            // only its two earlier entries, and the folder standing at the target name stays
            // empty.
            EXPECT_FALSE(copy.Ok() && copy.Place());
        }
        EXPECT_EQ(Entries(out), (QStringList {QStringLiteral("folder.jpg"), QStringLiteral("target.jpg")}));
        EXPECT_EQ(ReadFile(out + QStringLiteral("/target.jpg")), "earlier");
        EXPECT_TRUE(Entries(out + QStringLiteral("/folder.jpg")).isEmpty());
    }
    // A missing output folder is not created.
    EXPECT_FALSE(QFileInfo::exists(At("nowhere")));
}

TEST_F(FileOps, CopyRefusesASourceThatIsItsOwnTarget)
{
    const QString out = MakeDir("out");
    WriteFile(out + QStringLiteral("/p.jpg"), "only copy");
    ASSERT_TRUE(QFile::link(out, At("alias")));
    // Through the link the source path differs from the target yet names the same file. Both that
    // case and the literally equal path are refused, so the only copy survives.
    EXPECT_FALSE(PendingCopy(At("alias/p.jpg"), out + QStringLiteral("/p.jpg")).Ok());
    EXPECT_FALSE(PendingCopy(out + QStringLiteral("/p.jpg"), out + QStringLiteral("/p.jpg")).Ok());
    EXPECT_EQ(ReadFile(out + QStringLiteral("/p.jpg")), "only copy");
    EXPECT_EQ(Entries(out), QStringList {QStringLiteral("p.jpg")});
}
} // namespace

TEST_F(FileOps, HandleServesItsFolderOnlyWhileThePathStillNamesIt)
{
    struct Case {
        const char* What;
        std::function<void(const QString& folder)> Change;
        bool Serves;
    };
    // Each case changes the folder after the handle was opened. Removal, a new folder under the
    // old name and a file under the old name all end the handle's service; only the unchanged
    // folder is still served.
    const Case cases[] = {
        {"unchanged", [](const QString&) {}, true},
        {"removed", [](const QString& folder) { EXPECT_TRUE(QDir(folder).removeRecursively()); }, false},
        {"replaced by another folder",
         [](const QString& folder) {
             EXPECT_TRUE(QDir().rename(folder, folder + QStringLiteral("-old")));
             EXPECT_TRUE(QDir().mkdir(folder));
         },
         false},
        {"replaced by a file",
         [](const QString& folder) {
             EXPECT_TRUE(QDir(folder).removeRecursively());
             WriteFile(folder, "not a folder");
         },
         false},
    };
    int made = 0;
    for (const Case& c : cases) {
        // made numbers the cases, so each gets its own folder f0, f1, and so on, plus a different
        // folder other1, other2, and so on for the negative check.
        const QString folder = MakeDir(QStringLiteral("f%1").arg(made++)) + QLatin1Char('/');
        const FolderHandle handle(folder);
        EXPECT_TRUE(handle.StillServes(folder)) << c.What;
        EXPECT_FALSE(handle.StillServes(MakeDir(QStringLiteral("other%1").arg(made)) + QLatin1Char('/'))) << c.What;
        // chopped(1) drops the trailing slash so that the rename, removal or write acts on the
        // folder entry itself.
        c.Change(folder.chopped(1));
        EXPECT_EQ(handle.StillServes(folder), c.Serves) << c.What;
    }
}
