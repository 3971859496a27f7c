#include "window/qt/directory_list.hpp"

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <filesystem>
#include <vector>

#include "window/list_metrics.hpp"
#include "window/qt/file_system_text.hpp"
#include "window/qt/folder_icons.hpp"

namespace corvalen::window {

namespace {

// Indents each entry by its depth, so the list reads as a path from the root down.
class DepthIndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

  private:
    static int indent(const QModelIndex& index) {
        return index.data(DirectoryList::kDepthRole).toInt() * kFolderIndentPerLevel;
    }
};

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

DirectoryList::DirectoryList(QWidget* parent)
    : QListWidget(parent),
      openFolderIcon_(openFolderIcon()),
      closedFolderIcon_(closedFolderIcon()),
      openBoxIcon_(openBoxIcon()),
      closedBoxIcon_(closedBoxIcon()),
      scanner_([](const QString& folder, const CancelCheck& cancelled) {
          return listSubfolders(folder, cancelled);
      }) {
    setItemDelegate(new DepthIndentDelegate(this));
    setIconSize(QSize(kFolderPictureSize, kFolderPictureSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    // A classic directory list shows long names cut short rather than scrolling sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        emit openRequested(item->data(kPathRole).toString());
    });
    connect(&scanner_, &FolderScanner::listed, this, &DirectoryList::showSubfolders);
}

void DirectoryList::setPath(const QString& folder) {
    const bool changed = folder != path_;
    path_ = folder;
    showAncestors();
    scanner_.scan(path_);
    if (changed) emit pathChanged(path_);
}

void DirectoryList::showAncestors() {
    clear();
    const std::vector<FolderEntry> chain = folderChain(toFileSystemPath(path_));
    QListWidgetItem* current = nullptr;
    for (const FolderEntry& entry : chain) {
        current = addEntry(fromPlatformText(entry.name), fromFileSystemPath(entry.path),
                           entry.depth, entry.open, entry.archive);
    }
    subfolderDepth_ = static_cast<int>(chain.size());
    setCurrentItem(current);
}

void DirectoryList::relist() { scanner_.scan(path_); }

void DirectoryList::showSubfolders(const QString& folder, const FolderListing& listing) {
    if (folder != path_) return;
    // A listing that follows a change on disk keeps the entry the user chose, and the view.
    const QString chosen = currentItem() ? currentItem()->data(kPathRole).toString() : QString();
    const int scrolledTo = verticalScrollBar()->value();
    setUpdatesEnabled(false);
    while (count() > subfolderDepth_) delete takeItem(count() - 1);
    QListWidgetItem* current = count() > 0 ? item(count() - 1) : nullptr;
    for (qsizetype i = 0; i < listing.names.size(); ++i) {
        const QString path = joined(path_, listing.names[i]);
        // Which entries are archives was told while the folder was read, off this thread.
        QListWidgetItem* added =
            addEntry(listing.names[i], path, subfolderDepth_, false, listing.archive.value(i));
        if (path == chosen) current = added;
    }
    setCurrentItem(current);
    verticalScrollBar()->setValue(scrolledTo);
    setUpdatesEnabled(true);
    emit listed();
}

QListWidgetItem* DirectoryList::addEntry(const QString& name, const QString& fullPath, int depth,
                                         bool open, bool archive) {
    const QIcon& icon = archive ? (open ? openBoxIcon_ : closedBoxIcon_)
                                : (open ? openFolderIcon_ : closedFolderIcon_);
    auto* item = new QListWidgetItem(icon, displayText(name), this);
    item->setData(kPathRole, fullPath);
    item->setData(kDepthRole, depth);
    return item;
}

}  // namespace corvalen::window
