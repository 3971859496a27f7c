#pragma once

// Reads folders on a worker thread so that the window keeps answering input while a large
// folder is listed. Only the answer to the latest request is delivered. On request it also
// watches the folder last listed and says when it changes on disk: starting to watch a folder
// of many files takes the system several milliseconds, which the window must not wait for.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

#include "window/qt/folder_listing.hpp"

namespace corvalen::window {

class FolderScanner : public QObject {
    Q_OBJECT
  public:
    // `list` reads one folder; it runs on the worker thread and must honour its cancel check.
    using Listing = std::function<FolderListing(const QString& folder, const CancelCheck&)>;

    enum class Watch { No, Yes };

    explicit FolderScanner(Listing list, Watch watch = Watch::No, QObject* parent = nullptr);
    ~FolderScanner() override;

    // Starts reading `folder`; any earlier request still running is abandoned.
    void scan(const QString& folder);
    // Reads folders with `list` from the next request on (a test's own listing).
    void listWith(Listing list);

  signals:
    // What was found in `folder`, delivered on the window's thread.
    void listed(const QString& folder, const FolderListing& listing);
    // The watched folder changed on disk, delivered on the window's thread.
    void changedOnDisk(const QString& folder);

  private:
    // Runs on the worker thread: moves the watch to `folder`.
    void watchOnWorker(const QString& folder);

    Listing list_;
    Watch watch_;
    QThread thread_;
    QObject* worker_;
    QFileSystemWatcher* watcher_ = nullptr;  // made and used on the worker thread only
    std::atomic<quint64> latest_{0};
};

}  // namespace corvalen::window
