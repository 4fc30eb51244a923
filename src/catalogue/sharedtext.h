#pragma once

#include <QString>

#include <cstdint>

// A text that many rows hold alike, such as a folder or a type name: kept
// once for the life of the process, while each holder keeps only its number.
// Texts are never dropped: a session meets some thousands of folders and a
// few hundred type names. Safe to use from any thread.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(const QString& text) : id_(IdOf(text)) {}
    SharedText& operator=(const QString& text)
    {
        id_ = IdOf(text);
        return *this;
    }

    const QString& Text() const;
    operator const QString&() const { return Text(); }

    friend bool operator==(SharedText a, SharedText b) { return a.id_ == b.id_; }
    friend bool operator!=(SharedText a, SharedText b) { return a.id_ != b.id_; }

private:
    static std::uint32_t IdOf(const QString& text);

    std::uint32_t id_ = 0; // 0: the empty text
};
