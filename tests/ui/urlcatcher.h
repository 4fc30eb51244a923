#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, takes the URLs of the given schemes that the program hands
// to the desktop (QDesktopServices::openUrl), instead of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes = {QStringLiteral("file")});
    ~UrlCatcher() override;
    QList<QUrl> Urls;

public Q_SLOTS:
    void Catch(const QUrl& url);

private:
    QStringList Schemes;
};
