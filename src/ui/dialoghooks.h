#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The modal boxes and desktop calls of the window, replaceable as a whole so
// that tests can answer them without a human. Defaults use the real dialogs.
struct DialogHooks {
    // A Yes/No question with the question icon; returns the button chosen.
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& caption, const QString& text)> Question;
    // A plain message with an OK button.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> Message;
    // The error box with the critical icon.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> Critical;
    // A folder chooser; returns the chosen folder or "" when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& startFolder)> ChooseFolder;
    // Hands a URL to the desktop (file manager, browser).
    std::function<bool(const QUrl& url)> OpenUrl;
};

// The process-wide hooks; every member is set.
DialogHooks& Dialogs();
// Puts the real dialogs back.
void ResetDialogs();
