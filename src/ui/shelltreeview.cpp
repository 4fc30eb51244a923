#include "ui/shelltreeview.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QSet>

namespace {
constexpr int PathRole = Qt::UserRole;

QString ItemPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

QString ChildPath(const QString& parent, const QString& name)
{
    return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}
} // namespace

// The style makes a new icon, with new pixmaps, each time it is asked: every
// item holds the one made here instead.
TOrtusShellTreeView::TOrtusShellTreeView(QWidget* parent)
    : QTreeWidget(parent), folderIcon_(QFileIconProvider().icon(QFileIconProvider::Folder))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemExpanded, this, &TOrtusShellTreeView::LoadChildren);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TOrtusShellTreeView::Change);
}

void TOrtusShellTreeView::Fill()
{
    clear();
    const QString home = QDir::cleanPath(QDir::homePath());
    QTreeWidgetItem* homeItem = AddFolderItem(nullptr, home, QFileInfo(home).fileName());
    homeItem->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Desktop));
    homeItem->setToolTip(0, home);
    AddFolderItem(nullptr, QStringLiteral("/"), QStringLiteral("/"));
    setCurrentItem(homeItem);
}

QString TOrtusShellTreeView::SelectedPath() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : ItemPath(selected.first());
}

bool TOrtusShellTreeView::SelectPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString target = QDir::cleanPath(info.absoluteFilePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    const bool underHome = target == home || target.startsWith(home + QLatin1Char('/'));
    QTreeWidgetItem* item = topLevelItem(underHome ? 0 : 1);
    if (!item)
        return false;
    const QString rest = target.mid(ItemPath(item).length());
    for (const QString& name : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        LoadChildren(item);
        item->setExpanded(true);
        item = ChildNamed(item, name);
    }
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

QTreeWidgetItem* TOrtusShellTreeView::AddFolderItem(QTreeWidgetItem* parent, const QString& path, const QString& text)
{
    QTreeWidgetItem* item = NewFolderItem(path, text);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* TOrtusShellTreeView::NewFolderItem(const QString& path, const QString& text) const
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, PathRole, path);
    item->setIcon(0, folderIcon_);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// Read again at each expansion, so that a card mounted or a folder made meanwhile
// shows up. Items of folders still there stay as they are (with their own
// children and expansion); a new folder goes after the folder that precedes it
// in the listing. An item goes when its folder is gone, unless it holds the
// selection. Hidden folders that SelectPath revealed stay while they exist.
void TOrtusShellTreeView::LoadChildren(QTreeWidgetItem* item)
{
    const QString path = ItemPath(item);
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    const QSet<QString> listed(names.cbegin(), names.cend());
    QHash<QString, QTreeWidgetItem*> kept;
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        if (listed.contains(child->text(0)) || QFileInfo(ItemPath(child)).isDir() || HoldsCurrent(child))
            kept.insert(child->text(0), child);
        else
            delete child;
    }
    // A new item's place is known; only a kept one is looked up, so that a
    // first reading of thousands of folders adds them without a search each.
    int next = 0;
    for (const QString& name : names) {
        if (QTreeWidgetItem* child = kept.value(name)) {
            next = item->indexOfChild(child) + 1;
            continue;
        }
        item->insertChild(next++, NewFolderItem(ChildPath(path, name), name));
    }
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* TOrtusShellTreeView::FindChild(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == name)
            return item->child(i);
    }
    return nullptr;
}

bool TOrtusShellTreeView::HoldsCurrent(const QTreeWidgetItem* item) const
{
    for (const QTreeWidgetItem* at = currentItem(); at; at = at->parent()) {
        if (at == item)
            return true;
    }
    return false;
}

QTreeWidgetItem* TOrtusShellTreeView::ChildNamed(QTreeWidgetItem* item, const QString& name)
{
    if (QTreeWidgetItem* child = FindChild(item, name))
        return child;
    // A folder the listing leaves out (hidden, or made after the parent was read).
    QTreeWidgetItem* child = AddFolderItem(item, ChildPath(ItemPath(item), name), name);
    item->sortChildren(0, Qt::AscendingOrder);
    return child;
}
