/*
 * Tests reading a file's capture time: the EXIF date-time when it names a real date, the file's
 * last write time otherwise (source File), and Gone for a missing path. Each case writes a picture
 * into the fixture's temporary folder, sets its file times and checks the source, value and size
 * seen. StillValidStamp is checked to give the date stamp only while the file keeps the size and
 * last write it had when read. TakenText is checked to label the source, and a sample camera
 * folder is compared against its expected.tsv.
 */
#include "naming/capturetime.h"
#include "naming/datestamp.h"

#include "support/fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Gives each test a fresh temporary folder, removed with the fixture, so files from one test never
// reach another.
class ACaptureTime : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir dir_;
};

TEST_F(ACaptureTime, IsTheExifTimeOrElseTheLastWrite)
{
    struct Case {
        const char* exif; // null: no EXIF at all
        TakenSource source;
        TDateTime value;
    };
    const QDateTime written(QDate(2019, 8, 7), QTime(6, 5, 4));
    // An hour of 25 keeps the EXIF date and drops the time, so the value is midnight of 4 March
    // 2021. An impossible 30 February and a blank EXIF field fall back to the write time set
    // below, 2019-08-07 06:05:04.
    const Case cases[] = {
        {"2021:03:04 05:06:07", TakenSource::Exif, EncodeDateTime(2021, 3, 4, 5, 6, 7)},
        {"2021:03:04 25:06:07", TakenSource::Exif, EncodeDateTime(2021, 3, 4)}, // no valid time of day
        {"2021:02:30 05:06:07", TakenSource::File, EncodeDateTime(2019, 8, 7, 6, 5, 4)},
        {"    :  :     :  :  ", TakenSource::File, EncodeDateTime(2019, 8, 7, 6, 5, 4)},
        {nullptr, TakenSource::File, EncodeDateTime(2019, 8, 7, 6, 5, 4)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exif ? c.exif : "no EXIF");
        // Each case gets its own file, p0.jpg, p1.jpg and so on, so no case reads a picture
        // written by an earlier one.
        const QString path = Path(QStringLiteral("p%1.jpg").arg(n++));
        WriteJpeg(path, c.exif ? QString::fromLatin1(c.exif) : QString());
        SetFileTimes(path, written, written);
        const CaptureTime time = ReadCaptureTime(path);
        EXPECT_EQ(time.Source, c.source);
        EXPECT_DOUBLE_EQ(time.Value, c.value);
        // SeenSize is the file's size as read; StillValidStamp compares it against the file later
        // on.
        EXPECT_EQ(time.SeenSize, QFileInfo(path).size());
        // The stamp of a known time is the one the file's date stamp gives.
        if (time.Source == TakenSource::Exif) {
            // This also covers the hour-25 case: its stamp must still be the date, 20210304.
            EXPECT_EQ(StillValidStamp(time, path), CaptureDateOf(path));
        }
    }
    // A path that does not exist gives Gone, unlike the broken link below, which gives File.
    EXPECT_EQ(ReadCaptureTime(Path(QStringLiteral("missing.jpg"))).Source, TakenSource::Gone);
}

// Whatever is not a regular file, or cannot be opened, has its own last
// write as its time; a FIFO is not waited on.
TEST_F(ACaptureTime, OfWhatIsNoPictureIsItsLastWrite)
{
    const QDateTime written(QDate(2019, 8, 7), QTime(6, 5, 4));
    const QString fifo = Path(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Path(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString link = Path(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nowhere.jpg")), link));
    // The FIFO and the folder both take the write time set on them; for the broken link only the
    // source is checked.
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        SetFileTimes(path, written, written);
        const CaptureTime time = ReadCaptureTime(path);
        EXPECT_EQ(time.Source, TakenSource::File);
        EXPECT_DOUBLE_EQ(time.Value, EncodeDateTime(2019, 8, 7, 6, 5, 4));
    }
    EXPECT_EQ(ReadCaptureTime(link).Source, TakenSource::File);
}

// Moving the second time forward by one second voids the stamp, and restoring it brings the stamp
// back. The check therefore compares current values each time and does not mark the time stale
// once and for all. A new size or a removed file also gives an empty stamp.
TEST_F(ACaptureTime, IsReusedOnlyWhileTheFileKeepsItsSizeAndLastWrite)
{
    const QString path = Path(QStringLiteral("a.jpg"));
    const QDateTime written(QDate(2019, 8, 7), QTime(6, 5, 4));
    WriteJpeg(path, QStringLiteral("2021:03:04 05:06:07"));
    SetFileTimes(path, written, written);
    const CaptureTime time = ReadCaptureTime(path);
    EXPECT_EQ(StillValidStamp(time, path), QStringLiteral("20210304"));

    SetFileTimes(path, written, written.addSecs(1));
    EXPECT_EQ(StillValidStamp(time, path), QString());
    SetFileTimes(path, written, written);
    EXPECT_EQ(StillValidStamp(time, path), QStringLiteral("20210304"));
    WriteFile(path, "a different size");
    SetFileTimes(path, written, written);
    EXPECT_EQ(StillValidStamp(time, path), QString());
    QFile::remove(path);
    EXPECT_EQ(StillValidStamp(time, path), QString());
}

TEST_F(ACaptureTime, ShowsTheTimeWithItsSource)
{
    CaptureTime time;
    EXPECT_EQ(TakenText(time), QString());
    time.Value = EncodeDateTime(2021, 3, 4, 5, 6, 7);
    time.Source = TakenSource::Exif;
    EXPECT_EQ(TakenText(time), DateTimeText(time.Value));
    time.Source = TakenSource::File;
    EXPECT_EQ(TakenText(time), DateTimeText(time.Value) + QStringLiteral(" (file)"));
    // Gone gives empty text even though a value is still set.
    time.Source = TakenSource::Gone;
    EXPECT_EQ(TakenText(time), QString());
}

TEST_F(ACaptureTime, OfTheCameraFilesMatchesTheirExifDates)
{
    // The macro supplies dir, the sample folder used below.
    SKIP_WITHOUT_CAMERA_FILES(dir);
    const QList<QByteArray> lines = ReadFile(dir + QStringLiteral("/expected.tsv")).split('\n');
    int exif = 0, file = 0;
    // Starts at 1 to skip the header row. Rows with fewer than two fields, such as the empty text
    // after a final line feed, are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() < 2)
            continue;
        SCOPED_TRACE(fields[0].toStdString());
        const QString path = dir + QLatin1Char('/') + QString::fromUtf8(fields[0]);
        const QDateTime stored = QDateTime::fromString(QString::fromUtf8(fields[1]), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        const CaptureTime time = ReadCaptureTime(path);
        // An EXIF field that does not parse in this exact format marks a file expected to fall
        // back to its write time.
        if (stored.isValid()) {
            ++exif;
            EXPECT_EQ(time.Source, TakenSource::Exif);
            // The expected text is rebuilt from the parsed fields through EncodeDateTime, so it
            // takes the same path as the value under test.
            EXPECT_EQ(TakenText(time), DateTimeText(EncodeDateTime(stored.date().year(), stored.date().month(),
                stored.date().day(), stored.time().hour(), stored.time().minute(), stored.time().second())));
        } else {
            ++file;
            const QDateTime written = QFileInfo(path).lastModified();
            EXPECT_EQ(time.Source, TakenSource::File);
            EXPECT_TRUE(TakenText(time).endsWith(QStringLiteral(" (file)")));
            EXPECT_EQ(TakenText(time), DateTimeText(EncodeDateTime(written.date().year(), written.date().month(),
                written.date().day(), written.time().hour(), written.time().minute(), written.time().second()))
                + QStringLiteral(" (file)"));
        }
    }
    // These counts pin the sample set, 40 rows in all, and match the counts in the date stamp
    // test.
    EXPECT_EQ(exif, 32);
    EXPECT_EQ(file, 8);
}
} // namespace
