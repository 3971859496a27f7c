#pragma once

// Reads folders on a worker thread so that the window keeps answering input while a large
// folder is listed. Only the answer to the latest request is delivered.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

#include "window/folder_listing.hpp"

namespace corvalen::window {

class FolderScanner : public QObject {
    Q_OBJECT
  public:
    // `list` reads one folder; it runs on the worker thread and must honour its cancel check.
    using Listing = std::function<QStringList(const QString& folder, const CancelCheck&)>;

    explicit FolderScanner(Listing list, QObject* parent = nullptr);
    ~FolderScanner() override;

    // Starts reading `folder`; any earlier request still running is abandoned.
    void scan(const QString& folder);

  signals:
    // The names found in `folder`, delivered on the window's thread.
    void listed(const QString& folder, const QStringList& names);

  private:
    Listing list_;
    QThread thread_;
    QObject* worker_;
    std::atomic<quint64> latest_{0};
};

}  // namespace corvalen::window
