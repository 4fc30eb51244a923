/*
 * While the object lives, each given scheme's URLs opened through QDesktopServices reach Catch,
 * which appends them to Urls.
 */
#include "urlcatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(const QStringList& schemes) : Schemes(schemes)
{
    for (const QString& scheme : Schemes)
        QDesktopServices::setUrlHandler(scheme, this, "Catch");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& scheme : Schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::Catch(const QUrl& url)
{
    Urls.append(url);
}
