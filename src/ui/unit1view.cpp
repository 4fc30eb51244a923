// The handlers of the picture pane and of the Help menu.
#include "ui/unit1.h"

#include "ui/aboutunit.h"
#include "ui/imageenview.h"
#include "ui/listview.h"

#include <QCoreApplication>
#include <QFileInfo>

// Shows the first selected row's file. With no selection, or a path that is no longer a file (for
// example one renamed since it was listed), the picture is cleared and hidden.
void TForm1::ShowListedFile(const TListView& view, const FileListModel& model)
{
    TImageEnView* picture = ui_.ImageEnView1;
    const int row = view.FirstSelectedRow();
    if (row < 0) {
        picture->Clear();
        picture->setVisible(false);
        return;
    }
    picture->SetAutoFit(true);
    const FileRow& file = model.Row(row);
    // Directory is joined without adding a separator, so it must end with one.
    const QString path = file.Directory + file.Name;
    if (QFileInfo(path).isFile()) {
        picture->setVisible(true);
        picture->Load(path);
    } else {
        picture->Clear();
        picture->setVisible(false);
    }
}

void TForm1::folderListViewClick()
{
    Guard([this] { ShowListedFile(*ui_.folderListView, folderList_); });
}

void TForm1::readyListViewClick()
{
    Guard([this] { ShowListedFile(*ui_.readyListView, readyList_); });
}

// Reset and Fit set the two flags opposite ways, then redraw with Update.
void TForm1::ToolButton9Click()
{
    ui_.ImageEnView1->SetAutoFit(false);
    ui_.ImageEnView1->SetAutoStretch(true);
    ui_.ImageEnView1->Update();
}

void TForm1::ToolButton10Click()
{
    // "Zoom In" is hidden and does nothing.
}

void TForm1::ToolButton11Click()
{
    ui_.ImageEnView1->SetAutoFit(true);
    ui_.ImageEnView1->SetAutoStretch(false);
    ui_.ImageEnView1->Update();
}

void TForm1::About1Click()
{
    Guard([] {
        TAboutForm about;
        about.exec();
    });
}

void TForm1::Content1Click()
{
    Guard([this] {
        // The help file is looked up from the running executable's path at each click.
        HelpRouter1.Helpfile = ManualPath(QCoreApplication::applicationFilePath());
        HelpRouter1.HelpContents();
    });
}
