#include "ui/outputlistbox.h"

#include <QApplication>
#include <QBrush>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>

#include <QHash>

#include <algorithm>
#include <numeric>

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

// Lines with a tool tip and a mark each, kept beside the text.
class NotedLinesModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    QStringList ToolTips;
    QList<bool> Marked;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (role == Qt::ToolTipRole && index.isValid() && row < ToolTips.size())
            return ToolTips[row];
        if (role == Qt::ForegroundRole && index.isValid() && row < Marked.size() && Marked[row])
            return QBrush(Qt::red);
        return QStringListModel::data(index, role);
    }
};

TOutputListBox::TOutputListBox(QWidget* parent)
    : QListView(parent), model_(new NotedLinesModel(this)), delegate_(new ExtentDelegate(this))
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
    model_->ToolTips.clear();
    model_->Marked.clear();
    model_->setStringList(lines);
}

void TOutputListBox::SetLineNotes(const QStringList& toolTips, const QList<bool>& marked)
{
    model_->ToolTips = toolTips;
    model_->Marked = marked;
    if (model_->rowCount() > 0)
        Q_EMIT model_->dataChanged(model_->index(0), model_->index(model_->rowCount() - 1),
                                   {Qt::ToolTipRole, Qt::ForegroundRole});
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

namespace {
// Up to this many lines are all measured; measuring a line lays its text out
// (about 8 microseconds each), too slow for 100,000 lines.
constexpr qsizetype MeasuredLines = 1000;

// Sum of the characters' own advances: close to the laid-out width, and
// cheap, since each distinct character is measured once.
class RoughWidth {
public:
    explicit RoughWidth(const QFontMetrics& metrics) : metrics_(metrics) {}
    qint64 operator()(const QString& line)
    {
        qint64 width = 0;
        for (QChar c : line) {
            auto known = advances_.constFind(c.unicode());
            if (known == advances_.cend())
                known = advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
            width += *known;
        }
        return width;
    }

private:
    const QFontMetrics& metrics_;
    QHash<char16_t, int> advances_;
};

// The lines worth measuring: all of a short list, else those roughly widest.
QList<qsizetype> Candidates(const QStringList& lines, const QFontMetrics& metrics)
{
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    if (lines.size() <= MeasuredLines)
        return order;
    RoughWidth rough(metrics);
    QList<qint64> widths(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        widths[i] = rough(lines[i]);
    std::nth_element(order.begin(), order.begin() + MeasuredLines, order.end(),
                     [&](qsizetype a, qsizetype b) { return widths[a] > widths[b]; });
    order.resize(MeasuredLines);
    return order;
}
} // namespace

void FitHorizontalExtent(TOutputListBox& listBox)
{
    const QFontMetrics metrics(listBox.font());
    const QStringList lines = listBox.Lines();
    int widest = 0;
    for (qsizetype i : Candidates(lines, metrics))
        widest = std::max(widest, metrics.horizontalAdvance(lines[i]));
    listBox.SetHorizontalExtent(widest + 5);
}
