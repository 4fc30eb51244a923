#include "ui/outputlistbox.h"

#include <QApplication>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

// Gives every line the width of the extent (plus the style's text margins), so
// that the list view offers a horizontal scroll bar exactly when the extent is
// wider than the view.
class ExtentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    int Extent = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1);
        size.setWidth(Extent + margins);
        return size;
    }
};

TOutputListBox::TOutputListBox(QWidget* parent)
    : QListView(parent), model_(new QStringListModel(this)), delegate_(new ExtentDelegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    SetHorizontalExtent(5);
}

void TOutputListBox::SetLines(const QStringList& lines)
{
    model_->setStringList(lines);
}

QStringList TOutputListBox::Lines() const
{
    return model_->stringList();
}

int TOutputListBox::Count() const
{
    return model_->rowCount();
}

int TOutputListBox::HorizontalExtent() const
{
    return delegate_->Extent;
}

void TOutputListBox::SetHorizontalExtent(int pixels)
{
    delegate_->Extent = pixels;
    // The view keeps the size of its first line until it lays the lines out again.
    doItemsLayout();
}

void FitHorizontalExtent(TOutputListBox& listBox)
{
    const QFontMetrics metrics(listBox.font());
    int widest = 0;
    for (const QString& line : listBox.Lines())
        widest = std::max(widest, metrics.horizontalAdvance(line));
    listBox.SetHorizontalExtent(widest + 5);
}
