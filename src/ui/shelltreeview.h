#pragma once

#include <QIcon>
#include <QTreeWidget>

// The folder tree: folders only, with two top-level items, the home folder
// and the file-system root "/". Children are read each time an item is
// expanded. Change() fires for every change of the selection, also for the
// tree's own selection of the home folder when it fills itself.
class TOrtusShellTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TOrtusShellTreeView(QWidget* parent = nullptr);

    // Adds the top-level items and selects the home folder.
    void Fill();
    // The selected folder's path ("/" for the root, no trailing "/" otherwise);
    // "" when nothing is selected.
    QString SelectedPath() const;

public Q_SLOTS:
    // Selects and reveals an existing folder; returns whether it was found.
    bool SelectPath(const QString& path);

Q_SIGNALS:
    void Change();

private:
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text);
    QTreeWidgetItem* NewFolderItem(const QString& path, const QString& text) const;
    void LoadChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* ChildNamed(QTreeWidgetItem* item, const QString& name);
    static QTreeWidgetItem* FindChild(QTreeWidgetItem* item, const QString& name);
    bool HoldsCurrent(const QTreeWidgetItem* item) const;

    QIcon folderIcon_;
};
