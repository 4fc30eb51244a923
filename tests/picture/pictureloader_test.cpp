// The picture loader: the newest request wins, cancelled and stale decodes
// are never delivered, and a file's small embedded picture comes first.
#include "picture/pictureloader.h"

#include "support/camerafiles.h"
#include "support/fixtures.h"
#include "support/gatedpictures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {
// The size a picture is asked for: its own.
QSize Whole(QSize full) { return full; }

class APictureLoader : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QObject::connect(&Loader, &PictureLoader::Loaded, [this](const LoadedPicture& p) { Delivered << p; });
    }
    // A failed assertion must not leave the loader waiting on a closed gate.
    void TearDown() override
    {
        for (const auto& gate : Gates)
            gate->Open();
    }
    std::shared_ptr<GatedPictures> NewGate()
    {
        Gates << std::make_shared<GatedPictures>();
        return Gates.last();
    }
    QString Jpeg(const QString& name, int width)
    {
        const QString path = Dir.filePath(name);
        WriteJpeg(path, {}, width, 20);
        return path;
    }
    void Load(const QString& path) { Loader.Load({path, Whole, true, false}); }
    // Waits for `count` whole decodes to begin, serving the event loop, where
    // the requests of a user skimming through files wait their turn.
    static bool Started(GatedPictures& gate, int count)
    {
        QElapsedTimer waited;
        waited.start();
        while (!gate.WaitForStarted(count, 10) && waited.elapsed() < 10000)
            QCoreApplication::processEvents();
        return gate.Started().size() >= count;
    }
    // Lets the loader end its work and hands over what it delivers.
    void Settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (Loader.Busy() && waited.elapsed() < 10000) {
            Loader.WaitForIdle(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(Loader.Busy());
        QCoreApplication::processEvents();
    }
    QStringList DeliveredPaths() const
    {
        QStringList paths;
        for (const LoadedPicture& p : Delivered)
            paths << p.Path;
        return paths;
    }

    QTemporaryDir Dir;
    QList<std::shared_ptr<GatedPictures>> Gates;
    std::shared_ptr<GatedPictures> Gate = NewGate();
    PictureLoader Loader{Gate};
    QList<LoadedPicture> Delivered;
};
} // namespace

TEST_F(APictureLoader, DeliversOnlyTheNewestOfQuickRequests)
{
    const QString first = Jpeg(QStringLiteral("first.jpg"), 31);
    Load(first);
    ASSERT_TRUE(Started(*Gate, 1));  // held in its decoder
    for (int i = 0; i < 8; ++i)
        Load(Jpeg(QStringLiteral("middle%1.jpg").arg(i), 40 + i));
    const QString last = Jpeg(QStringLiteral("last.jpg"), 33);
    Load(last);
    EXPECT_TRUE(Loader.Busy());
    Gate->Open();
    Settle();
    ASSERT_EQ(DeliveredPaths(), QStringList{last});
    EXPECT_EQ(Delivered[0].Picture.Full, QSize(33, 20));
    EXPECT_TRUE(Delivered[0].Whole);
    // At most the decodes that had begun before the last request ran besides it.
    EXPECT_LE(Gate->Started().size(), 3);
    EXPECT_FALSE(Loader.Busy());
}

TEST_F(APictureLoader, LetsASkimmingUsersPassedFilesGoUndecoded)
{
    Gate->Open();
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << Jpeg(QStringLiteral("skimmed%1.jpg").arg(i), 40 + i);
    for (const QString& path : paths) {
        Load(path);
        QCoreApplication::processEvents();
        QThread::msleep(10);  // a quick hand, well under the skimming gap
    }
    Settle();
    EXPECT_EQ(DeliveredPaths(), QStringList{paths.last()});
    // The first starts at once; those that came soon after one another wait, and only the last is left.
    EXPECT_FALSE(Gate->Started().contains(paths[1]));
    EXPECT_FALSE(Gate->Started().contains(paths[2]));
    EXPECT_TRUE(Gate->Started().contains(paths[3]));
}

TEST_F(APictureLoader, DropsADecodeThatEndedBeforeANewerRequestWasServed)
{
    Gate->Open();
    Load(Jpeg(QStringLiteral("older.jpg"), 31));
    ASSERT_TRUE(Loader.WaitForIdle(10000));  // decoded, its delivery still waiting for the event loop
    const QString newer = Jpeg(QStringLiteral("newer.jpg"), 32);
    Load(newer);
    Settle();
    EXPECT_EQ(DeliveredPaths(), QStringList{newer});
}

TEST_F(APictureLoader, CancelledAndDestroyedLoadersDeliverNothingAndLeaveNoDecodeRunning)
{
    Load(Jpeg(QStringLiteral("cancelled.jpg"), 31));
    ASSERT_TRUE(Started(*Gate, 1));
    Loader.Cancel();
    Gate->Open();
    Settle();
    EXPECT_TRUE(Delivered.isEmpty());

    auto gate = NewGate();
    bool delivered = false;
    {
        PictureLoader doomed(gate);
        QObject::connect(&doomed, &PictureLoader::Loaded, [&] { delivered = true; });
        doomed.Load({Jpeg(QStringLiteral("doomed.jpg"), 31), Whole, true, false});
        ASSERT_TRUE(gate->WaitForStarted(1));
        std::thread opener([gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate->Open();
        });
        opener.detach();
    }  // waits for the held decode
    EXPECT_EQ(gate->Running(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST_F(APictureLoader, ShowsTheEmbeddedPictureFirstWhileTheWholeOneDecodes)
{
    const QString path = Dir.filePath(QStringLiteral("phone.heic"));
    ASSERT_TRUE(WriteHeif(path, Halves(640, 480), false, 6, {160, 6}));
    Loader.Load({path, Whole, true, true});
    QElapsedTimer waited;
    waited.start();
    while (Delivered.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Delivered.size(), 1);  // the whole picture is still held
    EXPECT_FALSE(Delivered[0].Whole);
    EXPECT_EQ(Delivered[0].Picture.Full, QSize(480, 640));
    EXPECT_EQ(Delivered[0].Picture.Image.size(), QSize(120, 160));
    EXPECT_EQ(Delivered[0].Taken.Source, TakenSource::File);
    Gate->Open();
    Settle();
    ASSERT_EQ(Delivered.size(), 2);
    EXPECT_TRUE(Delivered[1].Whole);
    EXPECT_EQ(Delivered[1].Picture.Image.size(), QSize(480, 640));
}

TEST_F(APictureLoader, ServesANewerFilesThumbnailWhileOlderWholeDecodesHoldEveryDecodeThread)
{
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << Dir.filePath(QStringLiteral("phone%1.heic").arg(i));
        ASSERT_TRUE(WriteHeif(paths.last(), Halves(320, 240), false, 1, {64, 1}));
    }
    Load(paths[0]);
    ASSERT_TRUE(Started(*Gate, 1));
    Load(paths[1]);
    ASSERT_TRUE(Started(*Gate, 2));
    Delivered.clear();  // the older files' thumbnails, shown while they were the newest
    Load(paths[2]);
    QElapsedTimer waited;
    waited.start();
    while (Delivered.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(DeliveredPaths(), QStringList{paths[2]});
    EXPECT_FALSE(Delivered[0].Whole);
    EXPECT_EQ(Gate->Running(), 2);
    Gate->Open();
    Settle();
    EXPECT_EQ(DeliveredPaths(), QStringList({paths[2], paths[2]}));
}

TEST_F(APictureLoader, ReportsFilesCutRemovedOrReplacedWhileTheyDecode)
{
    const QString cut = Dir.filePath(QStringLiteral("cut.heic"));
    ASSERT_TRUE(WriteHeif(cut, Halves(640, 480), false));
    WriteFile(cut, ReadFile(cut).left(int(QFileInfo(cut).size() * 2 / 3)));
    const QString removed = Jpeg(QStringLiteral("removed.jpg"), 31);
    const QString replaced = Jpeg(QStringLiteral("replaced.jpg"), 32);
    const struct {
        QString Path;
        std::function<void()> WhileHeld;
        QSize Expected;  // empty: cannot be decoded
    } rows[] = {
        {cut, [] {}, {}},
        {removed, [&] { QFile::remove(removed); }, {}},
        {replaced, [&] { WriteJpeg(replaced, {}, 77, 20); }, {77, 20}},
    };
    for (const auto& row : rows) {
        auto gate = NewGate();
        Loader.SetSource(gate);
        Delivered.clear();
        Load(row.Path);
        ASSERT_TRUE(Started(*gate, 1));
        row.WhileHeld();
        gate->Open();
        Settle();
        ASSERT_EQ(Delivered.size(), 1) << row.Path.toStdString();
        EXPECT_EQ(Delivered[0].Picture.Image.isNull(), row.Expected.isEmpty()) << row.Path.toStdString();
        EXPECT_EQ(Delivered[0].Picture.Full, row.Expected) << row.Path.toStdString();
    }
}
