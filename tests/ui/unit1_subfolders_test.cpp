// A card whose photos lie in folders below the one chosen, listed with
// "Include subfolders" and renamed in their own folders, shots kept whole.
#include "form1fixture.h"

#include "engine/journalstore.h"
#include "support/fixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {
class Subfolders : public Form1Test {
protected:
    void SetUp() override
    {
        Form1Test::SetUp();
        ASSERT_TRUE(card_.isValid());
        Card = QDir::cleanPath(card_.path());
        for (const QString& path : JournalPaths())
            QFile::remove(path);
        for (const char* path :
            { "DCIM/100CANON/IMG_0001.CR2", "DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0001.CR2.xmp",
                "DCIM/101CANON/IMG_0002.JPG", "DCIM/.thumbs/IMG_0001.JPG", "MISC/notes.txt" }) {
            QDir(Card).mkpath(QFileInfo(QString::fromLatin1(path)).path());
            WriteFile(Card + QLatin1Char('/') + QString::fromLatin1(path), path);
        }
    }
    QCheckBox* Include() { return Find<QCheckBox>("CheckBox6"); }
    // The folder list's rows as Directory + Name below the card.
    QStringList Listed()
    {
        const QStringList folders = Column("folderListView", DirectoryColumn);
        const QStringList names = Column("folderListView", NameColumn);
        QStringList paths;
        for (qsizetype i = 0; i < names.size(); ++i)
            paths.append((folders[i] + names[i]).mid(Card.size() + 1));
        return paths;
    }
    QStringList FilesIn(const char* folder) const
    {
        return QDir(Card + QLatin1Char('/') + QLatin1String(folder)).entryList(QDir::Files, QDir::Name);
    }

    QString Card;

private:
    QTemporaryDir card_;
};

TEST_F(Subfolders, AreListedWhenAskedAndRenamedInTheirOwnFolders)
{
    Find<QLineEdit>("filterEdit")->setText(QStringLiteral("*.cr2;*.jpg"));
    Find<QCheckBox>("CheckBox5")->setChecked(true);
    SelectFolder(Card);
    EXPECT_FALSE(Include()->isChecked());
    EXPECT_TRUE(Listed().isEmpty()) << "without subfolders only the card's top folder is listed";

    Include()->click();
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(Listed(),
        (QStringList {
            "DCIM/100CANON/IMG_0001.CR2", "DCIM/100CANON/IMG_0001.JPG", "DCIM/101CANON/IMG_0002.JPG" }));

    Find<QLineEdit>("Edit2")->setText(QStringLiteral("Trip"));
    Click("ToolButton3");
    Click("renameButton");
    EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join(u'\n').toStdString();
    // One number for the shot, files and sidecar in their own folder; the next number in the next folder.
    const QStringList shot = FilesIn("DCIM/100CANON");
    ASSERT_EQ(shot.size(), 3);
    const QString stem = shot[0].chopped(4);
    EXPECT_TRUE(stem.startsWith(QStringLiteral("Trip"))) << stem.toStdString();
    EXPECT_EQ(shot, (QStringList { stem + ".CR2", stem + ".CR2.xmp", stem + ".JPG" }));
    const QStringList next = FilesIn("DCIM/101CANON");
    ASSERT_EQ(next.size(), 1);
    EXPECT_NE(next[0].chopped(4), stem);
    // The listing after the run holds the subfolders again, under the new names.
    EXPECT_EQ(Listed(),
        (QStringList { "DCIM/100CANON/" + stem + ".CR2", "DCIM/100CANON/" + stem + ".JPG",
            "DCIM/101CANON/" + next[0] }));

    Find<QAction>("UndoRun1")->trigger();
    ASSERT_TRUE(WaitForWork());
    ASSERT_TRUE(WaitForListing());
    EXPECT_EQ(FilesIn("DCIM/100CANON"), (QStringList { "IMG_0001.CR2", "IMG_0001.CR2.xmp", "IMG_0001.JPG" }));
    EXPECT_EQ(FilesIn("DCIM/101CANON"), QStringList { "IMG_0002.JPG" });
}
} // namespace
