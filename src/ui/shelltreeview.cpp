#include "ui/shelltreeview.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>

namespace {
constexpr int PathRole = Qt::UserRole;
constexpr int LoadedRole = Qt::UserRole + 1;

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
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, PathRole, path);
    item->setData(0, LoadedRole, false);
    item->setIcon(0, folderIcon_);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TOrtusShellTreeView::LoadChildren(QTreeWidgetItem* item)
{
    if (item->data(0, LoadedRole).toBool())
        return;
    item->setData(0, LoadedRole, true);
    const QString path = ItemPath(item);
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : names)
        AddFolderItem(item, ChildPath(path, name), name);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem* TOrtusShellTreeView::ChildNamed(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == name)
            return item->child(i);
    }
    // A folder the listing leaves out (hidden, or made after the parent was read).
    QTreeWidgetItem* child = AddFolderItem(item, ChildPath(ItemPath(item), name), name);
    item->sortChildren(0, Qt::AscendingOrder);
    return child;
}
