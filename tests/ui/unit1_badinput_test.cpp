// The main window given bad pictures, unusual file names and overlong
// texts: a note in an empty pane, a log line or a refusal, never a crash.
#include "form1fixture.h"

#include "support/badfiles.h"
#include "support/fixtures.h"
#include "support/originals.h"
#include "ui/imageenview.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// Peak virtual size of the process in MB: a buffer of a picture's claimed
// size would raise it even if no page of it were ever touched.
double PeakVirtualMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without /proc this returns -1 both before and after, so the difference is 0 and the check
    // still passes.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

class BadInput : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(files_.isValid());
        Form().show();
        // The filter lets .png and .bmp files be listed beside the JPEGs.
        Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.*"));
    }
    void TearDown() override
    {
        Form1Test::TearDown();
        RemoveContents(files_.path());
    }
    QString Folder() const { return files_.path() + QLatin1Char('/'); }
    // Clicks the folder-list row of a file, as a user's click would.
    void ClickFile(const QString& name)
    {
        auto* view = Find<QAbstractItemView>("folderListView");
        // The row is the name's index in the Name column, or -1 when the file is not listed.
        const int row = Column("folderListView", NameColumn).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        view->scrollTo(view->model()->index(row, 0));
        // After scrollTo the row is in view, so its rect's centre is a point on screen to click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        WaitForPicture();
    }

private:
    QTemporaryDir files_;
};

TEST_F(BadInput, BrokenPicturesLeaveAnEmptyPaneWithANote)
{
    WriteJpeg(Folder() + QStringLiteral("fine.jpg"), {}, 64, 48);
    // The good JPEG is read back so the header-only case is its bytes up to the first occurrence
    // of the two-byte sequence below.
    const QByteArray jpeg = ReadFile(Folder() + QStringLiteral("fine.jpg"));
    const std::pair<const char*, QByteArray> broken[] = {
        {"zero.jpg", {}},
        {"garbage.jpg", QByteArray("\xff\xd8\xff\xe0 not a picture at all ").repeated(40)},
        {"garbage.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500, '\x5a')},
        {"jpeg-header-only.jpg", jpeg.left(jpeg.indexOf(QByteArray("\xff\xda", 2)))},
        {"bomb.jpg", JpegClaiming(50000, 50000)},
        {"bomb.png", PngClaiming(50000, 50000)},
        {"bomb.bmp", BmpClaiming(50000, 50000)},
        {"wide.png", PngClaiming(0x7fffffff, 1)},
    };
    for (const auto& [name, bytes] : broken)
        WriteFile(Folder() + QLatin1String(name), bytes);
    // At 640x480 the file is large enough that a third of it cut off still leaves a picture to
    // show.
    WriteJpeg(Folder() + QStringLiteral("truncated.jpg"), {}, 640, 480);
    const QByteArray whole = ReadFile(Folder() + QStringLiteral("truncated.jpg"));
    // This keeps the first two thirds of the bytes, e.g. 9000 bytes become 6000.
    WriteFile(Folder() + QStringLiteral("truncated.jpg"), whole.left(whole.size() * 2 / 3));
    SelectFolder(Folder());
    auto* view = Find<TImageEnView>("ImageEnView1");
    // The peak is taken after listing, so only the clicks that follow add to the difference.
    const double peakBefore = PeakVirtualMb();

    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        // A good picture is shown first in each round, so the broken file must clear it, not
        // merely leave an empty pane empty.
        ClickFile(QStringLiteral("fine.jpg"));
        ASSERT_TRUE(view->HasPicture());
        ClickFile(QLatin1String(name));
        // The pane stays shown with a note, unlike the non-UTF-8 row below, which hides it.
        EXPECT_FALSE(view->isHidden());
        EXPECT_FALSE(view->HasPicture());
        EXPECT_TRUE(view->PictureSize().isEmpty());
        EXPECT_FALSE(view->Note().isEmpty());
    }
    // The peak may grow by less than 1024 MB over all broken files together.
    EXPECT_LT(PeakVirtualMb() - peakBefore, 1024.0) << "a claimed size was allocated";
    // What a cut-off JPEG holds is shown, the missing part filled in.
    ClickFile(QStringLiteral("truncated.jpg"));
    EXPECT_EQ(view->PictureSize(), QSize(640, 480));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BadInput, UnusualNamesAreShownQueuedAndRenamedOrLogged)
{
    WriteJpeg(Folder() + QStringLiteral("picture.jpg"), {}, 30, 20);
    const QByteArray picture = ReadFile(Folder() + QStringLiteral("picture.jpg"));
    QFile::remove(Folder() + QStringLiteral("picture.jpg"));
    // These are a line break, a backslash, a leading dash, and 251 n plus ".jpg", which is 255
    // bytes.
    const QList<QByteArray> names {"line\nbreak.jpg", "back\\slash.jpg", "-rf.jpg", QByteArray(251, 'n') + ".jpg"};
    for (const QByteArray& name : names)
        WriteFile(Folder() + QFile::decodeName(name), picture);
    // This name is written as bytes, so it bypasses QFile::decodeName.
    WriteRaw(Folder(), "bad\xff\xfe.jpg");
    SelectFolder(Folder());
    auto* view = Find<TImageEnView>("ImageEnView1");
    for (const QByteArray& name : names) {
        ClickFile(QFile::decodeName(name));
        EXPECT_EQ(view->PictureSize(), QSize(30, 20)) << name.toStdString();
    }
    // The row of a name that is not UTF-8 does not reach the file.
    ClickFile(QFile::decodeName("bad\xff\xfe.jpg"));
    EXPECT_TRUE(view->isHidden());

    // This is created before the run so that Problems, checked after it, can report changes to the
    // originals.
    const Originals originals({Folder()});
    Click("ToolButton3");
    Find<QLineEdit>("Edit2")->setText(QStringLiteral("trip"));
    Find<QLineEdit>("Edit3")->setText(Home());
    Click("renameButton");
    const QStringList lines = LogLines();
    // Exactly two lines are expected: the failure for the non-UTF-8 name and a summary counting 1
    // file.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Rename failed:bad"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Failed: No such file or directory (1 file)"));
    // The four readable names plus the raw one make five files still below the folder.
    EXPECT_EQ(HashesBelow(Folder()).size(), 5);
    EXPECT_EQ(originals.Problems({Folder()}), QStringList());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BadInput, OverlongFilterAndPrefixAreHandled)
{
    for (const char* name : {"a.jpg", "b.jpg"})
        WriteFile(Folder() + QLatin1String(name), name);
    SelectFolder(Folder());
    // 9997 stars plus "jpg" make a 10000-character filter that still matches both files.
    Find<QLineEdit>("filterEdit")->setText(QString(9997, QLatin1Char('*')) + QStringLiteral("jpg"));
    Click("Button3");
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:2"));
    // "*a" repeated 5000 times is also 10000 characters and matches neither name.
    Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*a").repeated(5000));
    Click("Button3");
    EXPECT_EQ(Panel0("StatusBar2"), QStringLiteral("Total files:0"));

    Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.jpg"));
    Click("Button3");
    Click("ToolButton3");
    // A 300-character prefix makes each of the two renames fail, so the hashes below stay as they
    // were.
    const QString prefix(300, QLatin1Char('p'));
    Find<QLineEdit>("Edit2")->setText(prefix);
    EXPECT_TRUE(Find<QLabel>("Label5")->text().startsWith(prefix)) << "the examples show the prefix";
    Find<QLineEdit>("Edit3")->setText(Home());
    const auto before = HashesBelow(Folder());
    Click("renameButton");
    EXPECT_EQ(LogLines().size(), 2);
    for (const QString& line : LogLines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("Rename failed:"))) << line.toStdString();
    EXPECT_EQ(HashesBelow(Folder()), before);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(BadInput, AFolderBeyondPathMaxIsNotFoundInTheTree)
{
    const DeepFolder deep(Folder());
    SelectFolder(Folder());
    bool found = true;
    QObject* tree = Find<QObject>("OrtusShellTreeView1");
    // Since found starts true, a false result can only come from SelectPath itself.
    ASSERT_TRUE(QMetaObject::invokeMethod(tree, "SelectPath", Q_RETURN_ARG(bool, found), Q_ARG(QString, deep.Path())));
    EXPECT_FALSE(found);
    EXPECT_TRUE(Errors.isEmpty());
}
} // namespace
