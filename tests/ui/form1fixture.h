#pragma once

#include "support/printers.h"
#include "ui/dialoghooks.h"
#include "ui/unit1.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// A main window on a temporary home folder, with every modal box answered
// and recorded instead of shown.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Makes the window on first use, so that a test can prepare the home
    // folder, and waits for the listing of a remembered folder.
    TForm1& Form();
    // Takes the window apart without closing it; the next Form() makes a new one.
    void ResetForm() { form_.reset(); }
    QString Home() const { return home_.path(); }
    // The folder that holds this test's zanvero/zanvero.ini.
    QString ConfigFolder() const { return home_.path() + QStringLiteral("/.config"); }

    template <typename T>
    T* Find(const char* name)
    {
        T* child = Form().template findChild<T*>(QString::fromLatin1(name));
        if (!child)
            throw std::runtime_error(std::string("no control named ") + name);
        return child;
    }
    // Clicks a button and waits for any work or listing it starts to end.
    void Click(const char* name)
    {
        Press(name);
        WaitForWork();
        WaitForListing();
    }
    // Clicks a button and returns at once, as the window's handler does.
    void Press(const char* name) { Find<QAbstractButton>(name)->click(); }
    // Serves the event loop until the window's work has ended; false after 30 s.
    bool WaitForWork();
    // Serves the event loop until the folder listing under way has shown its rows; false after 30 s.
    bool WaitForListing();
    // Serves the event loop until the picture pane has what the last click asked for; false after 30 s.
    bool WaitForPicture();
    QString Panel0(const char* statusBar) { return Find<QStatusBar>(statusBar)->findChild<QLabel*>()->text(); }
    QString TabCaption(const char* pages, const char* sheet);
    QStringList LogLines();
    // Selects a folder in the tree, as a user's click would, and waits for its listing.
    void SelectFolder(const QString& path);
    // Selects the given rows of a list view (by objectName), replacing its selection.
    void SelectRows(const char* view, const QList<int>& rows);
    QStringList Column(const char* view, int column);

    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QString ChosenFolder;
    QStringList Questions;
    QStringList Messages;
    QStringList Errors;  // caption + "|" + text
    QStringList ChooserTitles;
    QStringList ChooserStarts;
    QList<QUrl> Opened;

private:
    QTemporaryDir home_;
    QByteArray oldHome_;
    std::unique_ptr<TForm1> form_;
};
