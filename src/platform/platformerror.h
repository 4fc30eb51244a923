#pragma once

#include <QString>

#include <exception>

// A platform operation that failed. Message() is the text the user reads in
// the error box (without the closing full stop, which the box adds).
class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
