/*
 * Checks the split of a name at its first dot into a shot base and its whole extension chain,
 * which NewShotFileName keeps.
 */
#include "naming/shotname.h"

#include <gtest/gtest.h>

namespace {
TEST(AShotName, KeepsTheBaseBeforeTheFirstDotAndTheWholeExtensionChain)
{
    const struct {
        const char* name;
        const char* base;
        const char* chain;
    } cases[] = {
        {"IMG_0001.CR2", "IMG_0001", "CR2"},
        {"IMG_0001.CR2.xmp", "IMG_0001", "CR2.xmp"},
        {"img_0001.tar.gz.bak", "img_0001", "tar.gz.bak"},
        {"noext", "noext", "noext"},   // as ExtOfName gives it
        {".xmp", ".xmp", ""},          // no base: a shot of its own, as ExtOfName gives it
        {"a..b", "a", ".b"},
        {"trail.", "trail", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShotBaseOf(QString::fromLatin1(c.name)), QString::fromLatin1(c.base));
        EXPECT_EQ(ExtChainOf(QString::fromLatin1(c.name)), QString::fromLatin1(c.chain));
    }
    NamingOptions options;
    options.Prefix = QStringLiteral("Rome");
    options.Separator = QStringLiteral("-");
    options.Start = 6;
    // Start 6 at position 1 gives 6, and the empty stamp leaves the date out; the whole chain
    // CR2.xmp follows the new stem.
    EXPECT_EQ(NewShotFileName(options, {}, 1, QStringLiteral("IMG_0001.CR2.xmp")), QStringLiteral("Rome-6.CR2.xmp"));
}
} // namespace
