/*
 * Finds the main window's widgets by object name, and a missing one ends the process with status
 * 1. Each action clicks or sets a control, then serves the event loop until the window's Working,
 * Listing or Loading state clears, so the next step sees finished work. selected_ remembers the
 * last folder, so selecting it again clicks Button3 instead. Memory figures come from
 * /proc/self/status.
 */
#include "support/windowdriver.h"

#include "platform/largeblocks.h"
#include "catalogue/renamelist.h"
#include "ui/imageenview.h"
#include "ui/unit1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {
template <typename T>
T* Child(QObject* form, const char* name)
{
    T* child = form->findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        std::fprintf(stderr, "the window has no %s\n", name);
        std::exit(1);
    }
    return child;
}

double StatusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
} // namespace

void WindowDriver::PrepareProcess()
{
    ServeLargeBlocksByMapping();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window starts from its start state, never from the user's settings.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

WindowDriver::WindowDriver() : form_(std::make_unique<TForm1>())
{
    form_->show();
    QApplication::processEvents();
}

WindowDriver::~WindowDriver() = default;

void WindowDriver::SelectFolder(const QString& path)
{
    if (path == selected_) {
        Click("Button3");
        return;
    }
    QObject* tree = Child<QObject>(form_.get(), "OrtusShellTreeView1");
    // The call goes through the meta-object by name, so only the object name and an invokable
    // SelectPath are needed here.
    QMetaObject::invokeMethod(tree, "SelectPath", Q_ARG(QString, path));
    QApplication::processEvents();
    WaitForListing();
    // selected_ changes only after the listing has finished.
    selected_ = path;
}

void WindowDriver::Click(const char* objectName)
{
    Child<QAbstractButton>(form_.get(), objectName)->click();
    QApplication::processEvents();
    while (form_->Working())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    WaitForListing();
    QApplication::processEvents();
}

void WindowDriver::WaitForListing()
{
    while (form_->Listing())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WindowDriver::SetChecked(const char* objectName, bool checked)
{
    auto* button = Child<QAbstractButton>(form_.get(), objectName);
    // It clicks only when the state differs, so the same signals fire as for a user, and an
    // already-set button is left alone.
    if (button->isChecked() != checked)
        button->click();
    QApplication::processEvents();
}

void WindowDriver::SetText(const char* objectName, const QString& text)
{
    // setText emits textChanged but not textEdited, unlike typing.
    Child<QLineEdit>(form_.get(), objectName)->setText(text);
}

void WindowDriver::ClickFirstFolderRow()
{
    ClickFolderRow(0);
    QApplication::processEvents();
}

void WindowDriver::ClickFolderRow(int row)
{
    auto* view = Child<QAbstractItemView>(form_.get(), "folderListView");
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    // scrollTo first puts the row on screen, so the centre of its visual rect lands on it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

int WindowDriver::FolderRowOf(const QString& name)
{
    const QAbstractItemModel* model = Child<QAbstractItemView>(form_.get(), "folderListView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == name)
            return row;
    return -1;
}

TImageEnView* WindowDriver::PictureView()
{
    return Child<TImageEnView>(form_.get(), "ImageEnView1");
}

void WindowDriver::WaitForPicture()
{
    TImageEnView* view = PictureView();
    while (view->Loading())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

void WindowDriver::ClickHeader(const char* view, int column)
{
    QHeaderView* header = Child<QTableView>(form_.get(), view)->horizontalHeader();
    // The point is the middle of the column's section, in header viewport coordinates.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

void WindowDriver::WaitForCaptureTimes()
{
    const auto* list = qobject_cast<const RenameListModel*>(Child<QTableView>(form_.get(), "readyListView")->model());
    // When the model is not a RenameListModel, list is null and this returns at once.
    while (list && list->PendingTakenCount() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double WindowDriver::RssMegabytes()
{
    return StatusMegabytes("VmRSS:");
}

double WindowDriver::PeakRssMegabytes()
{
    // VmHWM is the peak resident size, while VmRSS is the current one.
    return StatusMegabytes("VmHWM:");
}
