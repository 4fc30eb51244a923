// Sidecars that go along with their queued files when the files of a shot
// are kept together: their names in the preview, both modes of the run, the
// refusals, the tally of what happened, and undo.
#include "engine/journalstore.h"
#include "engine/preview.h"
#include "engine/runwork.h"
#include "engine/undorun.h"

#include "runfixture.h"
#include "support/fixtures.h"

#include <QFile>

namespace {
class LineReporter : public WorkReporter {
public:
    QStringList Lines;
    void Progress(WorkPhase, int, int) override {}
    void Log(const QString& line) override { Lines.append(line); }
    bool CancelRequested() override { return false; }
};

// A card: a raw file with its camera JPEG, the editor's sidecars of both
// kinds, a sidecar of a shot that is not queued, and a second shot.
class Companions : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        card_ = Dir(QStringLiteral("card"));
        for (const char* name : {"IMG_0001.CR2.xmp", "IMG_0001.xmp", "IMG_0009.xmp", "img_0002.jpg.XMP", "notes.txt"})
            WriteFile(card_ + QLatin1String(name), name);
        QueueNew({card_ + "IMG_0001.CR2", card_ + "IMG_0001.JPG", card_ + "IMG_0002.JPG"});
    }
    NamingOptions Together(RenameMode mode)
    {
        NamingOptions options = Options(QStringLiteral("Rome"), mode, Dir(QStringLiteral("out")));
        options.KeepCompanions = true;
        return options;
    }
    RunOutcome Execute(const NamingOptions& options, EntryHooks hooks = {})
    {
        RunInput input;
        input.Options = options;
        input.Queue = List.Rows();
        input.Filter = QStringLiteral("*.*");
        input.Hooks = std::move(hooks);
        return ExecuteRun(input, reporter_);
    }
    QStringList Lines() const { return reporter_.Lines; }
    QString Card() const { return card_; }

private:
    QString card_;
    LineReporter reporter_;
};

// What the card holds after each kind of run: the sidecars of queued shots
// carry their shot's number and their own extension chain.
TEST_F(Companions, GoAlongWithTheirShotsInBothModes)
{
    const QMap<QString, QByteArray> renamed {
        {"card/Rome-001.CR2", "IMG_0001.CR2"},         {"card/Rome-001.CR2.xmp", "IMG_0001.CR2.xmp"},
        {"card/Rome-001.xmp", "IMG_0001.xmp"},         {"card/Rome-001.JPG", "IMG_0001.JPG"},
        {"card/Rome-002.JPG", "IMG_0002.JPG"},         {"card/Rome-002.jpg.XMP", "img_0002.jpg.XMP"},
        {"card/IMG_0009.xmp", "IMG_0009.xmp"},         {"card/notes.txt", "notes.txt"}};
    const RunOutcome outcome = Execute(Together(RenameMode::RenameInPlace));
    EXPECT_TRUE(Lines().isEmpty()) << Lines().join('\n').toStdString();
    EXPECT_EQ(FilesBelow(Root()), renamed);
    EXPECT_EQ(outcome.Files.Handled, 6);
    EXPECT_EQ(ShownOutput(outcome.Output, outcome.Companions),
              (QStringList {Card() + "Rome-001.CR2", Card() + "Rome-001.CR2.xmp", Card() + "Rome-001.xmp",
                            Card() + "Rome-001.JPG", Card() + "Rome-002.JPG", Card() + "Rome-002.jpg.XMP"}));

    // The same card copied: the sources stay, the output folder gets the same names.
    const QString out = Dir(QStringLiteral("out2"));
    List.Clear();
    Queue({Card() + "Rome-001.CR2", Card() + "Rome-001.JPG", Card() + "Rome-002.JPG"});
    NamingOptions copy = Together(RenameMode::CopyToOutput);
    copy.OutputDir = out;
    copy.Prefix = QStringLiteral("Pisa");
    const RunOutcome copied = Execute(copy);
    EXPECT_EQ(copied.Files.Handled, 6);
    QMap<QString, QByteArray> expected = renamed;
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
        if (it.key().startsWith("card/Rome"))
            expected.insert(QString(it.key()).replace("card/Rome", "out2/Pisa"), it.value());
    EXPECT_EQ(FilesBelow(Root()), expected);
}

TEST_F(Companions, StayAndAreNotShownWhenTheOptionIsOff)
{
    NamingOptions options = Together(RenameMode::RenameInPlace);
    options.KeepCompanions = false;
    const RunOutcome outcome = Execute(options);
    EXPECT_TRUE(outcome.Companions.empty());
    EXPECT_EQ(outcome.Output, (QStringList {Card() + "Rome-001.CR2", Card() + "Rome-002.JPG", Card() + "Rome-003.JPG"}));
    EXPECT_TRUE(QFile::exists(Card() + "IMG_0001.CR2.xmp"));
    EXPECT_TRUE(QFile::exists(Card() + "img_0002.jpg.XMP"));
}

// A refused file keeps its sidecars; a sidecar whose name is taken, or that
// is gone when its turn comes, gets its own line and the rest go on.
TEST_F(Companions, AreRefusedOneByOneAndOnlyFollowAFileThatMoved)
{
    WriteFile(Card() + "Rome-001.JPG", "in the way");
    WriteFile(Card() + "Rome-001.xmp", "in the way too");
    WriteFile(Card() + "IMG_0001.JPG.xmp", "stays with its JPEG");
    const QString vanishing = Card() + "img_0002.jpg.XMP";
    EntryHooks hooks;
    hooks.Before = [&](const EntryStep& step) {
        if (step.Target == Card() + "Rome-002.JPG")
            QFile::remove(vanishing);
    };
    const RunOutcome outcome = Execute(Together(RenameMode::RenameInPlace), hooks);
    EXPECT_EQ(Lines(), (QStringList {
                           "Rename failed:" + Card() + "Rome-001.xmp existed ",
                           "Rename failed:" + Card() + "Rome-001.JPG existed ",
                           "Rename failed:img_0002.jpg.XMP To " + Card() + "Rome-002.jpg.XMPPath: " + Card(),
                           "Failed: No such file or directory (1 file)"}));
    EXPECT_TRUE(QFile::exists(Card() + "Rome-001.CR2.xmp"));
    EXPECT_TRUE(QFile::exists(Card() + "IMG_0001.xmp"));
    EXPECT_TRUE(QFile::exists(Card() + "IMG_0001.JPG"));
    EXPECT_TRUE(QFile::exists(Card() + "IMG_0001.JPG.xmp"));
    EXPECT_TRUE(QFile::exists(Card() + "Rome-002.JPG"));
    EXPECT_EQ(outcome.Files.Handled, 3);
    EXPECT_EQ(outcome.Files.Refused, 2);
    EXPECT_EQ(outcome.Files.Failed, 1);
}

// Two sidecars of one shot that would get one name (the queue itself takes
// a path once, letter case ignored): the second is refused in both modes,
// with the line each mode gives.
TEST_F(Companions, RefuseTheSecondFileOfAShotWithTheSameNewName)
{
    const QString pair = Dir(QStringLiteral("pair"));
    const QString out = Dir(QStringLiteral("out"));
    WriteFile(pair + "IMG_1.xmp", "IMG_1.xmp");
    WriteFile(pair + "img_1.xmp", "img_1.xmp");
    List.Clear();
    QueueNew({pair + "IMG_1.jpg"});
    const RunOutcome copied = Execute(Together(RenameMode::CopyToOutput));
    EXPECT_EQ(Lines(), QStringList {"Rename refused:" + pair + "img_1.xmp To " + out + "Rome-001.xmp"});
    EXPECT_EQ(ReadFile(out + "Rome-001.xmp"), "IMG_1.xmp");
    EXPECT_EQ(copied.Files.Handled, 2);
    EXPECT_EQ(copied.Files.Refused, 1);

    const RunOutcome renamed = Execute(Together(RenameMode::RenameInPlace));
    EXPECT_EQ(Lines().value(1), "Rename failed:" + pair + "Rome-001.xmp existed ");
    EXPECT_EQ(ReadFile(pair + "Rome-001.xmp"), "IMG_1.xmp");
    EXPECT_EQ(renamed.Files.Refused, 1);
}

TEST_F(Companions, ComeBackWithTheirFilesOnUndo)
{
    Execute(Together(RenameMode::RenameInPlace));
    Journal journal;
    QString why;
    ASSERT_TRUE(ReadJournal(LastJournalPath(), journal, why)) << why.toStdString();
    QStringList undoLines;
    UndoRun(journal, [&](const QString& line) { undoLines.append(line); });
    EXPECT_TRUE(undoLines.isEmpty()) << undoLines.join('\n').toStdString();
    for (const char* name : {"IMG_0001.CR2", "IMG_0001.CR2.xmp", "IMG_0001.xmp", "IMG_0001.JPG", "IMG_0002.JPG",
                             "img_0002.jpg.XMP", "IMG_0009.xmp"})
        EXPECT_TRUE(QFile::exists(Card() + QLatin1String(name))) << name;
    EXPECT_EQ(FilesBelow(Root()).size(), 8);
}
} // namespace
