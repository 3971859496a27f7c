#pragma once

// Dir1: a classic directory list. It shows the folders of its path from the root down, the
// current one opened, and below it the current folder's subfolders, read on a worker thread.
// Opening an entry (double click or Enter) asks for that folder to become the path.

#include <QListWidget>

#include "window/qt/folder_scanner.hpp"

namespace corvalen::window {

class DirectoryList : public QListWidget {
    Q_OBJECT
  public:
    // Item data: the entry's full path and its depth below the root.
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kDepthRole = Qt::UserRole + 1;

    explicit DirectoryList(QWidget* parent = nullptr);

    // The current path.
    QString path() const { return path_; }
    // Makes `folder` (absolute and clean, see cleanFolderPath) the path and lists it.
    void setPath(const QString& folder);
    // Reads the path's subfolders again (they changed on disk), keeping the entry chosen and
    // the view when that entry is still there.
    void relist();
    // How the subfolders are read from the next listing on (a test's own listing).
    void listWith(FolderScanner::Listing list) { scanner_.listWith(std::move(list)); }

  signals:
    // Change: the path changed.
    void pathChanged(const QString& path);
    // The user opened an entry; the owner decides whether the path follows.
    void openRequested(const QString& folder);
    // The subfolders of the current path are listed.
    void listed();

  private:
    void showAncestors();
    void showSubfolders(const QString& folder, const FolderListing& listing);
    QListWidgetItem* addEntry(const QString& name, const QString& fullPath, int depth, bool open,
                              bool archive);

    QString path_;
    int subfolderDepth_ = 0;
    QIcon openFolderIcon_;
    QIcon closedFolderIcon_;
    QIcon openBoxIcon_;
    QIcon closedBoxIcon_;
    FolderScanner scanner_;
};

}  // namespace corvalen::window
