#include "window/directory_list.hpp"

#include <QDir>
#include <QStyledItemDelegate>
#include <filesystem>
#include <vector>

#include "platform/file_system.hpp"
#include "window/file_system_text.hpp"
#include "window/folder_icons.hpp"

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
        constexpr int kPixelsPerLevel = 6;
        return index.data(DirectoryList::kDepthRole).toInt() * kPixelsPerLevel;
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
      scanner_([](const QString& folder, const CancelCheck& cancelled) {
          return listSubfolders(folder, cancelled);
      }) {
    setItemDelegate(new DepthIndentDelegate(this));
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
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    platform::requireReadableFolder(toPlatformText(cleaned));
    const bool changed = cleaned != path_;
    path_ = cleaned;
    showAncestors();
    scanner_.scan(path_);
    if (changed) emit pathChanged(path_);
}

void DirectoryList::showAncestors() {
    clear();
    // The system's own path rules find the root as the system names it ("/" here, a drive
    // such as "C:/" on Windows), and keep every name's bytes as they are on disk.
    std::vector<std::filesystem::path> chain{toFileSystemPath(path_)};
    while (chain.front().has_relative_path())
        chain.insert(chain.begin(), chain.front().parent_path());
    QListWidgetItem* current = nullptr;
    for (std::size_t depth = 0; depth < chain.size(); ++depth) {
        const auto& folder = chain[depth];
        const QString name = fromFileSystemPath(depth == 0 ? folder : folder.filename());
        current = addEntry(name, fromFileSystemPath(folder), static_cast<int>(depth), true);
    }
    subfolderDepth_ = static_cast<int>(chain.size());
    setCurrentItem(current);
}

void DirectoryList::showSubfolders(const QString& folder, const QStringList& names) {
    if (folder != path_) return;
    setUpdatesEnabled(false);
    for (const QString& name : names) addEntry(name, joined(path_, name), subfolderDepth_, false);
    setUpdatesEnabled(true);
    emit listed();
}

QListWidgetItem* DirectoryList::addEntry(const QString& name, const QString& fullPath, int depth,
                                         bool open) {
    auto* item =
        new QListWidgetItem(open ? openFolderIcon_ : closedFolderIcon_, displayText(name), this);
    item->setData(kPathRole, fullPath);
    item->setData(kDepthRole, depth);
    return item;
}

}  // namespace corvalen::window
