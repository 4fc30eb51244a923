#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QDropEvent;
class QMimeData;
class QWidget;

// Local files and folders that a drag carries (text/uri-list); everything
// else it carries is passed over.
struct DroppedPaths {
    QStringList Files;    // every local path that is not a folder
    QStringList Folders;  // existing folders
    bool IsEmpty() const { return Files.isEmpty() && Folders.isEmpty(); }
};
DroppedPaths DroppedPathsOf(const QMimeData* data);

// Takes drops from a file manager onto a window: files dropped on
// `fileTarget` go to FilesDropped, the first folder dropped anywhere on the
// window to FolderDropped. A drag that offers neither is left to the widget
// under it (a text field still takes dropped text). While the handler is
// disabled, a drag of files or folders is refused everywhere on the window.
class TDropHandler : public QObject {
    Q_OBJECT
public:
    TDropHandler(QWidget* window, QWidget* fileTarget);

    void SetEnabled(bool enabled) { enabled_ = enabled; }

Q_SIGNALS:
    void FilesDropped(const QStringList& files);
    void FolderDropped(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OverFileTarget(const QWidget* receiver, QPoint position) const;
    // Whether the drop at this place would do anything.
    bool Takes(const DroppedPaths& paths, const QWidget* receiver, QPoint position) const;
    void Drop(const DroppedPaths& paths, const QWidget* receiver, QDropEvent* event);

    QWidget* window_;
    QPointer<QWidget> fileTarget_;
    // The paths of the drag under way, read when it entered: a drag's moves
    // come at the mouse's rate and each would ask the file system again.
    DroppedPaths dragged_;
    bool enabled_ = true;
};
