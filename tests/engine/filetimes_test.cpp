#include "catalogue/fileinfo.h"
#include "engine/runjournal.h"
#include "naming/capturetime.h"
#include "platform/filestamp.h"
#include "platform/filestatus.h"

#include "support/fixtures.h"
#include "support/mounts.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
struct FileTimeRow {
    const char* Name;
    std::int64_t Seconds; // since the epoch, UTC
    std::uint32_t Nanoseconds;
    int Year, Month, Day, Hour, Minute, Second;
};

// Either side of the epoch, of the DOS dates the Date column shows, and of
// the nanosecond count that a signed 64-bit number holds (2262-04-11).
const FileTimeRow Rows[] = {
    {"Year1900", -2208988800, 0, 1900, 1, 1, 0, 0, 0},
    {"HalfASecondBeforeTheEpoch", -1, 500000000, 1969, 12, 31, 23, 59, 59},
    {"TheEpoch", 0, 0, 1970, 1, 1, 0, 0, 0},
    {"Year2000", 946728001, 123456789, 2000, 1, 1, 12, 0, 1},
    {"BeyondNanosecondsIn64Bits", 9223372800, 999999999, 2262, 4, 12, 0, 0, 0},
    {"Year2300", 10413792000, 0, 2300, 1, 1, 0, 0, 0},
    {"Year9999", 253402300799, 0, 9999, 12, 31, 23, 59, 59},
};

// Local time is UTC for the test, so that each row's civil time is its own.
class InUtc {
public:
    InUtc() { ::tzset(); }
    ~InUtc() { ::tzset(); }

private:
    ScopedEnv zone_ {"TZ", QStringLiteral("UTC")};
};

class AFileTime : public testing::TestWithParam<FileTimeRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // tmpfs holds any time; elsewhere a row the file system cannot hold is skipped.
        folder_ = dir_.filePath(QStringLiteral("times"));
        QDir().mkdir(folder_);
        if (!mounts_.Tmpfs(folder_, "size=4m").isEmpty())
            std::fprintf(stderr, "no tmpfs here: the times are tried on the temporary folder's file system\n");
    }
    QString At(const char* name) const { return folder_ + u'/' + QLatin1String(name); }
    // Sets the file's last write; false when its file system keeps another time.
    static bool SetWrite(const QString& path, std::int64_t seconds, std::uint32_t nanoseconds)
    {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
        FileStatus status;
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0 && StatusOf(path, status)
            && status.LastWriteTime == FileTime {seconds, nanoseconds};
    }

    InUtc utc_;

private:
    QTemporaryDir dir_;
    Mounts mounts_;
    QString folder_;
};

TEST_P(AFileTime, IsReadShownRecordedAndComparedWithoutOverflow)
{
    const FileTimeRow& row = GetParam();
    const QString plain = At("plain.dat");
    const QString photo = At("photo.jpg");
    WriteFile(plain, "no pictures here");
    WriteJpeg(photo, QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", row.Year, row.Month, row.Day, row.Hour,
                                       row.Minute, row.Second));
    if (!SetWrite(plain, row.Seconds, row.Nanoseconds) || !SetWrite(photo, row.Seconds, row.Nanoseconds))
        GTEST_SKIP() << "this file system cannot hold " << row.Name;
    const TDateTime civil = EncodeDateTime(row.Year, row.Month, row.Day, row.Hour, row.Minute, row.Second);

    // Taken: the last write of a file without EXIF, the EXIF date of a photo.
    const CaptureTime written = ReadCaptureTime(plain);
    EXPECT_EQ(written.Source, TakenSource::File);
    EXPECT_DOUBLE_EQ(written.Value, civil);
    EXPECT_EQ(TakenText(written), DateTimeText(civil) + QStringLiteral(" (file)"));
    const CaptureTime taken = ReadCaptureTime(photo);
    EXPECT_EQ(taken.Source, TakenSource::Exif);
    EXPECT_EQ(StillValidStamp(taken, photo), QString::asprintf("%04d%02d%02d", row.Year, row.Month, row.Day));

    // The Date column converts the DOS range only, as ever.
    FileStatus status;
    ASSERT_TRUE(StatusOf(plain, status));
    const bool dosRange = row.Year >= 1980 && row.Year <= 2107;
    EXPECT_DOUBLE_EQ(FileTimeToDate(status.LastWriteTime),
                     dosRange ? EncodeDateTime(row.Year, row.Month, row.Day, row.Hour, row.Minute, row.Second & ~1) : 0);

    // The journal gives the time back to the nanosecond.
    std::vector<PlannedEntry> plan {{plain, At("renamed.dat"), {}, StampOf(plain)}};
    QString why;
    auto writer = RunJournal::Begin(JournalMode::Rename, plan, why);
    ASSERT_TRUE(writer && writer->Finish(why)) << why.toStdString();
    Journal journal;
    ASSERT_TRUE(ReadJournal(writer->Path(), journal, why)) << why.toStdString();
    ASSERT_EQ(journal.Entries.size(), 1u);
    EXPECT_EQ(journal.Entries[0].SourceStamp.WriteTime, (FileTime {row.Seconds, row.Nanoseconds}));
    EXPECT_EQ(journal.Entries[0].SourceStamp, StampOf(plain));

    // One nanosecond later is another file, and another capture time.
    const std::uint32_t other = row.Nanoseconds == 999999999 ? row.Nanoseconds - 1 : row.Nanoseconds + 1;
    if (!SetWrite(plain, row.Seconds, other) || !SetWrite(photo, row.Seconds, other))
        GTEST_SKIP() << "this file system keeps no nanoseconds";
    EXPECT_NE(journal.Entries[0].SourceStamp, StampOf(plain));
    EXPECT_EQ(StillValidStamp(taken, photo), QString());
}

INSTANTIATE_TEST_SUITE_P(Rows, AFileTime, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<FileTimeRow>& info) { return info.param.Name; });
} // namespace
