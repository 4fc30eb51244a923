/*
 * Tests FileListModel, a flat table of FileRow values with five columns. The model runs under
 * QAbstractItemModelTester, which checks the model's rules after every change and stops at the
 * first breach. One test reads the header titles and the display text of each column. The other
 * checks that SetRows, TakeRows and Clear each replace the whole contents with a single model
 * reset and send no signals for inserted or removed rows.
 */
#include "catalogue/filelistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(AFileListModel, ShowsFiveNamedColumnsOfItsRows)
{
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList titles = { QStringLiteral("Name"), QStringLiteral("Directory"), QStringLiteral("Type"),
        QStringLiteral("Size"), QStringLiteral("Date") };
    ASSERT_EQ(model.columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), titles[c]);

    FileRow row;
    row.Name = QStringLiteral("a.jpg");
    row.Directory = QStringLiteral("/p/");
    row.Type = QStringLiteral("JPEG image");
    row.Size = 5368709120;
    row.Date = EncodeDateTime(2024, 3, 2, 10, 15, 37);
    model.SetRows({ row, row });
    ASSERT_EQ(model.rowCount(), 2);
    // A size above 32 bits shows in full decimal digits, and the date column uses the system
    // locale's formatting.
    const QStringList cells = { row.Name, row.Directory, row.Type, QStringLiteral("5368709120"),
        DateTimeText(QLocale::system(), row.Date) };
    for (int c = 0; c < cells.size(); ++c)
        EXPECT_EQ(model.data(model.index(1, c)).toString(), cells[c]);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "a flat table has no children";
    // Cells answer only the display role; the edit role returns an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
}

TEST(AFileListModel, FillsAndEmptiesInOneResetWithoutRowSignals)
{
    FileListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    model.SetRows(std::vector<FileRow>(100000));
    EXPECT_EQ(model.Count(), 100000);
    model.SetRows(std::vector<FileRow>(3));
    EXPECT_EQ(model.Count(), 3);
    // TakeRows hands the rows to the caller and leaves the model empty.
    EXPECT_EQ(model.TakeRows().size(), 3u);
    EXPECT_EQ(model.Count(), 0);
    model.SetRows(std::vector<FileRow>(2));
    model.Clear();
    EXPECT_EQ(model.Count(), 0);
    // The five calls give five resets: SetRows, SetRows, TakeRows, SetRows and Clear. Even the
    // 100000 rows arrive without a single rowsInserted signal.
    EXPECT_EQ(resets.count(), 5);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(removals.count(), 0);
}
