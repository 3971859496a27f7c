#include "window/qt/folder_scanner.hpp"

#include "window/archive_folders.hpp"
#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

FolderScanner::FolderScanner(Listing list, Watch watch, QObject* parent)
    : QObject(parent), list_(std::move(list)), watch_(watch), worker_(new QObject) {
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

FolderScanner::~FolderScanner() {
    // Abandons a listing in progress so that closing the window never waits for a big folder.
    ++latest_;
    thread_.quit();
    thread_.wait();
}

void FolderScanner::scan(const QString& folder) {
    const quint64 request = ++latest_;
    QMetaObject::invokeMethod(worker_, [this, folder, request] {
        const CancelCheck cancelled = [this, request] { return latest_.load() != request; };
        if (cancelled()) return;
        if (watch_ == Watch::Yes) watchOnWorker(folder);
        FolderListing listing = list_(folder, cancelled);
        if (cancelled()) return;
        // Delivered through the scanner's own thread; dropped if the scanner is gone by then.
        QMetaObject::invokeMethod(this, [this, folder, request, listing = std::move(listing)] {
            if (latest_.load() == request) emit listed(folder, listing);
        });
    });
}

void FolderScanner::listWith(Listing list) {
    // Taken on the worker, between two listings, which are the only readers of it.
    QMetaObject::invokeMethod(worker_, [this, list = std::move(list)] { list_ = list; });
}

void FolderScanner::watchOnWorker(const QString& listed) {
    // A folder inside an archive changes with the archive: the folder holding it is watched.
    const QString folder = fromFileSystemPath(folderOnDisk(toFileSystemPath(listed)));
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(worker_);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
                [this](const QString& changed) { emit changedOnDisk(changed); });
    }
    const QStringList watched = watcher_->directories();
    if (watched == QStringList{folder}) return;
    if (!watched.isEmpty()) watcher_->removePaths(watched);
    watcher_->addPath(folder);
}

}  // namespace corvalen::window
