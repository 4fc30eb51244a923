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

// Lines that tell where they come from and, where refused, why, in tool
// tips made when asked for: a list of 100,000 lines keeps no second text per line.
class NotedLinesModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    QStringList Sources;
    QStringList Refusals;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (!index.isValid() || row >= Sources.size() || (role != Qt::ToolTipRole && role != Qt::ForegroundRole))
            return QStringListModel::data(index, role);
        const QString refusal = Refusals.value(row);
        if (role == Qt::ForegroundRole)
            return refusal.isEmpty() ? QVariant() : QVariant(QBrush(Qt::red));
        const QString line = QStringListModel::data(index, Qt::DisplayRole).toString();
        const QString fromTo = Sources[row] + QStringLiteral(" -> ") + line;
        return refusal.isEmpty() ? fromTo : fromTo + QLatin1Char('\n') + refusal;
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
    model_->Sources.clear();
    model_->Refusals.clear();
    model_->setStringList(lines);
}

void TOutputListBox::SetLineNotes(const QStringList& sources, const QStringList& refusals)
{
    model_->Sources = sources;
    model_->Refusals = refusals;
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
