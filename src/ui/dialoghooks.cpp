/*
 * Builds the default hooks from Qt's message boxes, folder chooser and desktop services, and keeps
 * one process-wide copy that tests may overwrite and later reset.
 */
#include "ui/dialoghooks.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace {
DialogHooks RealDialogs()
{
    DialogHooks hooks;
    hooks.Question = [](QWidget* parent, const QString& caption, const QString& text) {
        // Yes is the default button, so pressing Enter answers Yes.
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    };
    hooks.Message = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox::information(parent, caption, text);
    };
    hooks.Critical = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox::critical(parent, caption, text);
    };
    hooks.ChooseFolder = [](QWidget* parent, const QString& title, const QString& startFolder) {
        return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
    };
    hooks.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return hooks;
}
} // namespace

DialogHooks& Dialogs()
{
    // Built on first use; changing its members affects every later caller until ResetDialogs.
    static DialogHooks hooks = RealDialogs();
    return hooks;
}

void ResetDialogs()
{
    Dialogs() = RealDialogs();
}
