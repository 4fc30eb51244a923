/*
 * Checks SharedText: equal texts compare equal however they were built, and texts that differ in
 * case compare unequal. A null string and an empty one compare equal, and a reference to a held
 * text keeps its value while twenty thousand more texts are made.
 */
#include "catalogue/sharedtext.h"

#include <gtest/gtest.h>

TEST(ASharedText, GivesEqualTextsOneNumberAndKeepsEachText)
{
    const SharedText folder(QStringLiteral("/photos/trip/"));
    SharedText same;
    EXPECT_TRUE(same.Text().isEmpty());
    same = QStringLiteral("/photos/") + QStringLiteral("trip/");
    EXPECT_EQ(same, folder);
    EXPECT_NE(SharedText(QStringLiteral("/photos/Trip/")), folder);
    EXPECT_EQ(SharedText(QString()), SharedText(QStringLiteral("")));

    // Texts made later must not move the ones held already.
    const QString& held = folder.Text();
    for (int i = 0; i < 20000; ++i)
        SharedText(QStringLiteral("/folder%1/").arg(i));
    EXPECT_EQ(held, QStringLiteral("/photos/trip/"));
    EXPECT_EQ(SharedText(QStringLiteral("/folder123/")).Text(), QStringLiteral("/folder123/"));
}
