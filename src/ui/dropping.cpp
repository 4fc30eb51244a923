#include "ui/dropping.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DroppedPaths DroppedPathsOf(const QMimeData* data)
{
    DroppedPaths paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir())
            paths.Folders.append(path);
        else
            paths.Files.append(path);
    }
    return paths;
}

TDropHandler::TDropHandler(QWidget* window, QWidget* fileTarget)
    : QObject(window), window_(window), fileTarget_(fileTarget)
{
    // A drag goes to the innermost widget that accepts drops, else up to the
    // window: watching those widgets and the window sees every drag.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool TDropHandler::OverFileTarget(const QWidget* receiver, QPoint position) const
{
    if (!fileTarget_ || !fileTarget_->isVisible())
        return false;
    const QPoint inTarget = fileTarget_->mapFromGlobal(receiver->mapToGlobal(position));
    return fileTarget_->rect().contains(inTarget);
}

bool TDropHandler::Takes(const DroppedPaths& paths, const QWidget* receiver, QPoint position) const
{
    return !paths.Folders.isEmpty() || (!paths.Files.isEmpty() && OverFileTarget(receiver, position));
}

void TDropHandler::Drop(const DroppedPaths& paths, const QWidget* receiver, QDropEvent* event)
{
    const bool files = !paths.Files.isEmpty() && OverFileTarget(receiver, event->position().toPoint());
    if (!files && paths.Folders.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (files)
        Q_EMIT FilesDropped(paths.Files);
    if (!paths.Folders.isEmpty())
        Q_EMIT FolderDropped(paths.Folders.first());
}

bool TDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    if (type == QEvent::DragEnter)
        dragged_ = DroppedPathsOf(drop->mimeData());
    const DroppedPaths& paths = dragged_;
    if (paths.IsEmpty())
        return QObject::eventFilter(watched, event);
    const auto* receiver = static_cast<QWidget*>(watched);
    if (!enabled_) {
        // Not passed on either: a widget under the drag would take the paths as text.
        drop->ignore();
        return true;
    }
    if (type == QEvent::DragEnter) {
        // Accepted here so that the moves follow; each move says whether
        // the drop would be taken at its place.
        drop->acceptProposedAction();
    } else if (type == QEvent::DragMove) {
        if (Takes(paths, receiver, drop->position().toPoint()))
            drop->acceptProposedAction();
        else
            drop->ignore();
    } else {
        Drop(paths, receiver, drop);
    }
    return true;
}
