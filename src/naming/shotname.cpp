/*
 * Splits a name at its first dot into shot base and extension chain, and names a shot file as
 * NameStem plus that chain: IMG_0001.CR2.xmp gives IMG_0001 and CR2.xmp.
 */
#include "naming/shotname.h"

#include "naming/pathtext.h"

namespace {
qsizetype BaseEnd(const QString& name)
{
    return name.indexOf(QLatin1Char('.'));
}
} // namespace

QString ShotBaseOf(const QString& name)
{
    const qsizetype dot = BaseEnd(name);
    return dot > 0 ? name.left(dot) : name;
}

QString ExtChainOf(const QString& name)
{
    const qsizetype dot = BaseEnd(name);
    return dot > 0 ? name.mid(dot + 1) : ExtOfName(name);
}

QString NewShotFileName(const NamingOptions& options, const QString& stamp, std::int32_t k, const QString& oldName)
{
    return NameStem(options, stamp, k) + QLatin1Char('.') + ExtChainOf(oldName);
}
