#include "ui/columnfit.h"

#include "ui/listview.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

ColumnFitter::ColumnFitter(TListView& view, QList<int> wideColumns, QObject* parent)
    : QObject(parent), view_(view), wide_(std::move(wideColumns))
{
    // The rows in view and those next to them: a listing of 100,000 files
    // need not be measured row by row (Qt's default is 1,000 rows).
    constexpr int RowsMeasured = 100;
    view.horizontalHeader()->setResizeContentsPrecision(RowsMeasured);
    // The viewport has its new size when told of it; the view itself has not passed it on yet.
    view.viewport()->installEventFilter(this);
    connect(view.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (!fitting_)
            userSized_.insert(column);
    });
}

bool ColumnFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && view_.isVisible()) {
        if (waiting_)
            QMetaObject::invokeMethod(this, &ColumnFitter::Fit, Qt::QueuedConnection);
        else
            Apply();
    }
    return QObject::eventFilter(watched, event);
}

void ColumnFitter::FitToSample(int column, const QString& sample)
{
    samples_.insert(column, sample);
}

// A list not shown yet has no rows in view to measure: it fits once it is shown.
void ColumnFitter::Fit()
{
    waiting_ = !view_.isVisible();
    if (waiting_)
        return;
    QHeaderView* header = view_.horizontalHeader();
    const QScopedValueRollback busy(fitting_, true);
    for (int column = 0; column < header->count(); ++column) {
        if (!userSized_.contains(column) && !header->isSectionHidden(column)) {
            view_.resizeColumnToContents(column);
            natural_.insert(column, header->sectionSize(column));
        }
    }
    Apply();
}

// The measured widths shared out over the list's width as it is now: cheap
// enough for every resize of the window.
void ColumnFitter::Apply()
{
    QHeaderView* header = view_.horizontalHeader();
    const QScopedValueRollback busy(fitting_, true);
    for (auto natural = natural_.cbegin(); natural != natural_.cend(); ++natural) {
        if (!userSized_.contains(natural.key()))
            header->resizeSection(natural.key(), FittedWidth(natural.key(), natural.value()));
    }
}

int ColumnFitter::FittedWidth(int column, int natural) const
{
    const QHeaderView* header = view_.horizontalHeader();
    const int room = view_.viewport()->width();
    // A wide column leaves room for the columns that show a sample whole.
    int sampled = 0;
    for (auto sample = samples_.cbegin(); sample != samples_.cend(); ++sample)
        sampled += SampleWidth(sample.value());
    const int cap = wide_.contains(column) ? room - sampled : room / 3;
    int width = std::max(header->sectionSizeHint(column), std::min(natural, cap));
    const auto sample = samples_.constFind(column);
    if (sample != samples_.cend())
        width = std::max(width, SampleWidth(*sample));
    return width;
}

int ColumnFitter::SampleWidth(const QString& sample) const
{
    // The item's text margins, and a character to spare for the style's own.
    const int margin = 2 * (view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1);
    return view_.fontMetrics().horizontalAdvance(sample) + margin + view_.fontMetrics().averageCharWidth();
}

QList<int> ColumnFitter::UserSized() const
{
    QList<int> columns(userSized_.cbegin(), userSized_.cend());
    std::sort(columns.begin(), columns.end());
    return columns;
}

void ColumnFitter::SetUserSized(const QList<int>& columns)
{
    userSized_ = QSet<int>(columns.cbegin(), columns.cend());
}
