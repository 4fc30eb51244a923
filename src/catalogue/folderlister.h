#pragma once

#include "catalogue/filerow.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <Qt>

#include <functional>
#include <memory>
#include <vector>

class QThread;

// What one listing is asked to do.
struct ListingRequest {
    QString Folder; // as the user gave it, with or without the path delimiter
    QString Filter;
    int SortColumn = NameColumn; // the rows come in this column's order; -1: in name order
    Qt::SortOrder SortOrder = Qt::AscendingOrder;
    bool Subfolders = false; // the files of every folder below as well (ScanFolderTree)
};

// Lists folders (ScanFolder) on threads of their own, so that the owner's
// thread never waits for a slow or large folder. The newest listing is the
// one that counts: starting another stops the one under way and drops its
// rows. The rows of a listing that ran to its end come to `listed`, called on
// the owner's thread, with the lines it has for the log (the folders it could
// not read). Owned and used on one thread (the window's).
class FolderLister : public QObject {
    Q_OBJECT
public:
    using Listed = std::function<void(const ListingRequest& request, std::vector<FileRow> rows, const QStringList& lines)>;

    explicit FolderLister(Listed listed, QObject* parent = nullptr);
    // Stops every listing and waits for their threads; `listed` is not called.
    ~FolderLister() override;

    // Lists `request` into `rows`, an array that held an earlier listing and
    // serves again without new pages.
    void Start(ListingRequest request, std::vector<FileRow> rows);
    // Drops the listing under way, if any: its rows never come.
    void Drop();
    // A listing is under way whose rows are still to come.
    bool Busy() const { return newest_ != nullptr; }
    // No listing thread runs, a dropped one's included.
    bool Idle() const { return running_.empty(); }

private:
    struct Job;
    void Ended(const std::shared_ptr<Job>& job, QThread* thread);

    Listed listed_;
    std::shared_ptr<Job> newest_;
    // Every thread still running, the dropped listings' included.
    std::vector<std::pair<QThread*, std::shared_ptr<Job>>> running_;
};
