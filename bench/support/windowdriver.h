#pragma once

#include <QString>

#include <memory>

class TForm1;
class TImageEnView;

// Drives the real main window offscreen through its controls, found by
// objectName, the way a user would.
class WindowDriver {
public:
    // Sets the process up as the program does at start, offscreen unless a
    // platform is chosen. Call before the QApplication is made.
    static void PrepareProcess();

    WindowDriver();
    ~WindowDriver();

    // Selects a folder in the folder tree; when it is selected already, lists it again.
    void SelectFolder(const QString& path);
    // Clicks a button and serves the event loop until any work or listing it started has ended.
    void Click(const char* objectName);
    void WaitForListing();
    void SetChecked(const char* objectName, bool checked);
    void SetText(const char* objectName, const QString& text);
    // A left mouse click on the first row of the folder list.
    void ClickFirstFolderRow();
    // A left mouse click on a row of the folder list; returns at once, as the window does.
    void ClickFolderRow(int row);
    // The folder list's row of a file name; -1 when it is not listed.
    int FolderRowOf(const QString& name);
    TImageEnView* PictureView();
    // Serves events until the picture pane has what the last click asked for.
    void WaitForPicture();
    // A left mouse click on a column header of a list view.
    void ClickHeader(const char* view, int column);
    // Serves events until every queued entry has its capture time.
    void WaitForCaptureTimes();

    static double RssMegabytes();
    static double PeakRssMegabytes();

private:
    std::unique_ptr<TForm1> form_;
    QString selected_;
};
