/*
 * Tests how date text becomes an eight-digit stamp and how a file's capture date is chosen.
 * FirstWord and DateStampOf are checked as plain cuts of text, and IsCalendarStamp as the filter
 * that passes only real dates. CaptureDateOf is checked to take the EXIF stamp when it passes that
 * filter and otherwise the local date of the last write. The fixture pins the time zone and locale
 * for those tests and restores them afterwards. Failures are checked to raise a PlatformError
 * naming the path, and a FIFO must not block.
 */
#include "naming/datestamp.h"

#include "platform/platformerror.h"
#include "support/fixtures.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <time.h>

// The rows fit a fixed cut by position. With a colon fifth, the stamp takes characters 1–4, 6–7
// and 9–10; otherwise it takes 7–10, 4–5 and 1–2, dropping positions past the end. So "2009-06-28"
// gives "6-289-20". The first word ends at the first space, not a tab, and is empty when there is
// no space or the text starts with one.
TEST(DateStampOf, CutsTheStampOutOfTheFirstWord)
{
    struct Row {
        const char* Text;
        const char* Word;
        const char* Stamp;
    };
    const Row rows[] = {
        {"2009:06:28 14:33:00", "2009:06:28", "20090628"}, {"28/06/2009 14:33:00", "28/06/2009", "20090628"},
        {"28.06.2009 14:33:00", "28.06.2009", "20090628"}, {"06/28/2009 14:33:00", "06/28/2009", "20092806"},
        {"6/28/2009 2:33:00 PM", "6/28/2009", "0098/6/"},  {"2009-06-28 14:33:00", "2009-06-28", "6-289-20"},
        {"28/06/09 14:33:00", "28/06/09", "090628"},       {"2009:6:8 1:2:3", "2009:6:8", "20096:"},
        {"2009:06:28", "", ""},                            {"28/06/2009", "", ""},
        {"", "", ""},                                      {" 2009:06:28 1", "", ""},
        {"a\tb c", "a\tb", "a\t"},                         {"2009:0 x", "2009:0", "20090"},
    };
    for (const Row& row : rows) {
        const QString word = FirstWord(QString::fromUtf8(row.Text));
        EXPECT_EQ(word, QString::fromUtf8(row.Word)) << row.Text;
        EXPECT_EQ(DateStampOf(word), QString::fromUtf8(row.Stamp)) << row.Text;
    }
}

TEST(IsCalendarStamp, AcceptsOnlyEightDigitsOfARealDate)
{
    // 29 February is accepted in 2000 but rejected in 1900, and year 0001 passes while 0000 does
    // not.
    for (const char* good : {"20090628", "20000229", "00010101", "19800101", "21071231", "99991231"})
        EXPECT_TRUE(IsCalendarStamp(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "00000000", "19000229", "20090230", "20090631", "20090600", "20091301", "20090028",
                            "2009062", "200906288", "2009:06:", "0098/6/", "6-289-20", " 2009062", "2009-6-8"})
        EXPECT_FALSE(IsCalendarStamp(QString::fromUtf8(bad))) << bad;
    // Full-width digits are rejected even though Unicode counts them as digits.
    EXPECT_FALSE(IsCalendarStamp(QStringLiteral("\uFF12\uFF10\uFF10\uFF19\uFF10\uFF16\uFF12\uFF18"))); // full-width
}

namespace {
// Runs the tests in a fixed zone and under a locale that writes month-first dates,
// so that nothing can depend on the machine's settings.
class CaptureDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        // Keeps the caller's TZ so TearDown can put it back.
        if (const char* zone = std::getenv("TZ"))
            savedZone_ = zone;
        UseZone("UTC0");
        // A month-first locale makes any stamp that followed the locale's date order come out
        // wrong.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // Restores TZ, or unsets it when there was none before, then reloads the zone.
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        QLocale::setDefault(QLocale::system());
    }
    static void UseZone(const char* zone)
    {
        // tzset makes the C library reread TZ; without it, local time would keep the old zone.
        setenv("TZ", zone, 1);
        tzset();
    }
    QString Path(const QString& name) const { return folder_.filePath(name); }
    static void SetWriteTime(const QString& path, const QDateTime& utc) { SetFileTimes(path, utc, utc); }
    static QDateTime Utc(int year, int month, int day, int hour, int minute, int second)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    }

    QTemporaryDir folder_;
    std::optional<std::string> savedZone_;
};
} // namespace

TEST_F(CaptureDateTest, UsesTheExifDateOnlyWhenItIsARealCalendarDate)
{
    struct Row {
        const char* Exif;
        const char* Stamp;
    };
    const char* fileDate = "20150304";
    // Surrounding whitespace does not stop the stamp. A date with no time has no space, so its
    // first word is empty. "2009/06/28 14:33:00" cuts to "6/289/20", which is not a calendar date,
    // so it falls back.
    const Row rows[] = {
        {"2009:06:28 14:33:00", "20090628"}, {"\t 2009:06:28 14:33:00 \n", "20090628"},
        {"28/06/2009 14:33:00", "20090628"}, {"2000:02:29 00:00:00", "20000229"},
        {"    :  :     :  :  ", fileDate},   {"0000:00:00 00:00:00", fileDate},
        {"2009:06:28", fileDate},            {"2009:6:8 1:2:3", fileDate},
        {"2009:02:30 10:00:00", fileDate},   {"2009/06/28 14:33:00", fileDate},
        {"not a date", fileDate},            {"", fileDate},
    };
    int index = 0;
    for (const Row& row : rows) {
        const QString path = Path(QStringLiteral("photo%1.jpg").arg(index++));
        WriteJpeg(path, QString::fromUtf8(row.Exif));
        // Noon UTC in zone UTC0 keeps the fallback date at 20150304.
        SetWriteTime(path, Utc(2015, 3, 4, 12, 0, 0));
        EXPECT_EQ(CaptureDateOf(path), QString::fromUtf8(row.Stamp)) << "EXIF '" << row.Exif << "'";
    }
}

TEST_F(CaptureDateTest, FallsBackToTheLocalLastWriteDateAtEveryHourAndYear)
{
    struct Row {
        QDateTime Write;
        const char* Stamp;
    };
    // Across a whole day the local date stays put. 1969-12-31 23:59:59 lies before the epoch, and
    // 2150 lies past the range of a 32-bit time_t.
    const Row rows[] = {
        {Utc(2009, 6, 28, 0, 0, 0), "20090628"},   {Utc(2009, 6, 28, 0, 0, 1), "20090628"},
        {Utc(2009, 6, 28, 23, 59, 59), "20090628"}, {Utc(2008, 2, 29, 14, 33, 0), "20080229"},
        {Utc(1975, 1, 2, 12, 0, 0), "19750102"},   {Utc(1969, 12, 31, 23, 59, 59), "19691231"},
        {Utc(2150, 12, 31, 10, 0, 0), "21501231"},
    };
    const QString plain = Path(QStringLiteral("notes.txt"));
    WriteFile(plain, "no picture here");
    const QString bare = Path(QStringLiteral("bare.jpg"));
    WriteJpeg(bare); // a picture without EXIF data
    for (const QString& path : {plain, bare}) {
        for (const Row& row : rows) {
            SetWriteTime(path, row.Write);
            EXPECT_EQ(CaptureDateOf(path), QString::fromUtf8(row.Stamp))
                << path.toStdString() << " at " << row.Write.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(CaptureDateTest, AppliesTheZoneRulesInForceAtTheFilesDate)
{
    // A POSIX rule: one hour ahead in winter, with summer time from the last Sunday of March to
    // 03:00 on the last Sunday of October. TearDown restores the zone.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const QString path = Path(QStringLiteral("notes.txt"));
    WriteFile(path, "text");
    // 00:30 summer time on 29 June; under winter rules it would read 23:30 on the 28th.
    SetWriteTime(path, Utc(2009, 6, 28, 22, 30, 0));
    EXPECT_EQ(CaptureDateOf(path), QStringLiteral("20090629"));
    // 23:30 winter time on 14 January; under summer rules it would read 00:30 on the 15th.
    SetWriteTime(path, Utc(2009, 1, 14, 22, 30, 0));
    EXPECT_EQ(CaptureDateOf(path), QStringLiteral("20090114"));
}

TEST_F(CaptureDateTest, AFileThatCannotBeOpenedFailsWithAnErrorNamingIt)
{
    // The name holds a space, so the check also shows the path appears whole in the message.
    const QString path = Path(QStringLiteral("gone photo.jpg"));
    try {
        CaptureDateOf(path);
        FAIL() << "no error for a missing file";
    } catch (const PlatformError& error) {
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    }
}

TEST_F(CaptureDateTest, AFifoGivesItsDateWithoutWaitingForAWriter)
{
    const QString path = Path(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SetWriteTime(path, Utc(2011, 5, 6, 9, 0, 0));
    // The promise is shared so it outlives this test if the detached thread is still blocked when
    // the test ends.
    auto result = std::make_shared<std::promise<QString>>();
    std::future<QString> stamp = result->get_future();
    // The thread is detached because joining a thread stuck opening the FIFO would hang the test
    // instead of failing it.
    std::thread([result, path] { result->set_value(CaptureDateOf(path)); }).detach();
    ASSERT_EQ(stamp.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "blocked opening a FIFO";
    EXPECT_EQ(stamp.get(), QStringLiteral("20110506"));
}

TEST_F(CaptureDateTest, CameraFilesGiveTheirExifDateOrElseTheirFileDate)
{
    SKIP_WITHOUT_CAMERA_FILES(dir);
    const QList<QByteArray> lines = ReadFile(dir + QStringLiteral("/expected.tsv")).split('\n');
    int exifDates = 0;
    int fileDates = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() < 2)
            continue;
        const QString path = dir + QLatin1Char('/') + QString::fromUtf8(fields[0]);
        const QString exif = QString::fromUtf8(fields[1]);
        const QDate taken = QDate::fromString(exif.left(10), QStringLiteral("yyyy:MM:dd"));
        // A stamp is expected from EXIF only when the field is 19 characters long and its first 10
        // parse as a date. Otherwise the expected stamp is the file's last-write date.
        const bool usable = exif.size() == 19 && taken.isValid();
        const QString expected = usable ? taken.toString(QStringLiteral("yyyyMMdd"))
                                        : QFileInfo(path).lastModified().toString(QStringLiteral("yyyyMMdd"));
        // Counts the row under whichever source it expects.
        ++(usable ? exifDates : fileDates);
        EXPECT_EQ(CaptureDateOf(path), expected) << fields[0].toStdString();
    }
    // Matches the 32 and 8 in the capture time test over the same sample rows.
    EXPECT_EQ(exifDates, 32);
    EXPECT_EQ(fileDates, 8);
}
