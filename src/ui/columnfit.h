#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class TListView;

// Fits the column widths of a list to what its rows show, whenever asked
// (after a listing, after rows were queued), except the columns whose width
// was set otherwise (the user dragged a divider, or a remembered width came
// back): those keep it, also across runs (UserSized). A fitted column is
// never wider than a share of the list's width, so that a long path cannot
// push the other columns away; the shares follow the list as it is resized.
class ColumnFitter : public QObject {
    Q_OBJECT
public:
    ColumnFitter(TListView& view, QList<int> wideColumns, QObject* parent = nullptr);

    // A column whose rows fill in later is as wide as `sample` from the start.
    void FitToSample(int column, const QString& sample);
    void Fit();

    QList<int> UserSized() const;
    void SetUserSized(const QList<int>& columns);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    int FittedWidth(int column, int natural) const;
    int SampleWidth(const QString& sample) const;

    TListView& view_;
    QList<int> wide_; // may take the whole width of the list; others a third at most
    QHash<int, QString> samples_;
    QSet<int> userSized_;
    QHash<int, int> natural_; // the widths their rows asked for at the last fit
    bool fitting_ = false;
    bool waiting_ = false; // asked to fit before the list was shown
};
