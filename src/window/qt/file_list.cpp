#include "window/qt/file_list.hpp"

#include <QCursor>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

#include "window/archive_folders.hpp"
#include "window/folder_browser.hpp"
#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

FileList::FileList(const QString& patternList, QWidget* parent)
    : QListView(parent),
      scanner_(
          [patternList](const QString& folder, const CancelCheck& cancelled) {
              return listMatchingFiles(folder, patternList, cancelled);
          },
          FolderScanner::Watch::Yes) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, which lets the view lay out a long list without measuring
    // each name.
    setUniformItemSizes(true);
    // Long names are cut short, as in a classic file list, rather than scrolled sideways; the
    // tooltip shows each whole.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rescanDelay_.setSingleShot(true);
    rescanDelay_.setInterval(kChangeSettleMs);
    connect(&rescanDelay_, &QTimer::timeout, this, [this] { emit changedOnDisk(path_); });
    connect(&scanner_, &FolderScanner::changedOnDisk, this, [this](const QString& folder) {
        // Inside an archive, the folder watched is the one holding the archive.
        if (folder == path_ || folder == fromFileSystemPath(folderOnDisk(toFileSystemPath(path_))))
            rescanDelay_.start();
    });
    connect(&scanner_, &FolderScanner::listed, this, &FileList::showListing);
    connect(&model_, &FileNameModel::detailsArrived, this, &FileList::showArrivedDetails);
}

bool FileList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    tipIndex_ = indexAt(help->pos());
    tipAt_ = help->globalPos();
    const bool handled = QListView::viewportEvent(event);
    tipText_ = QToolTip::isVisible() ? QToolTip::text() : QString();
    return handled;
}

void FileList::showArrivedDetails() {
    // A tooltip that has gone, or shows something else by now, stays as it is: the next hover
    // finds the tag already read.
    if (!tipIndex_.isValid() || !QToolTip::isVisible() || QToolTip::text() != tipText_) return;
    // A tip fades for a moment after the pointer has left its name.
    if (indexAt(viewport()->mapFromGlobal(QCursor::pos())) != tipIndex_) return;
    const QString text = tipIndex_.data(Qt::ToolTipRole).toString();
    if (text == tipText_) return;
    tipText_ = text;
    QToolTip::showText(tipAt_, text, viewport(), visualRect(tipIndex_));
}

void FileList::setPath(const QString& folder) {
    path_ = folder;
    pendingChoice_.clear();
    rescanDelay_.stop();
    model_.replaceNames(folder, {});
    scanner_.scan(folder);
}

void FileList::relist() { scanner_.scan(path_); }

void FileList::selectWhenListed(const QString& name) { pendingChoice_ = name; }

QString FileList::selectedName() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString()
                              : selected.first().data(FileNameModel::kNameRole).toString();
}

void FileList::showListing(const QString& folder, const FolderListing& listing) {
    if (folder != path_) return;
    const QStringList& names = listing.names;
    // A listing that follows a change on disk keeps the user's choice when the file is still
    // there, and the view where it was. A choice made before the listing came is shown.
    const bool pending = !pendingChoice_.isEmpty();
    const QString chosen = pending ? std::exchange(pendingChoice_, QString()) : selectedName();
    const int scrolledTo = verticalScrollBar()->value();
    model_.replaceNames(folder, names);
    const auto row = chosen.isEmpty() ? -1 : names.indexOf(chosen);
    if (row >= 0) setCurrentIndex(model_.index(static_cast<int>(row)));
    if (pending)
        scrollTo(currentIndex());
    else
        verticalScrollBar()->setValue(scrolledTo);
    emit listed();
    // A folder that has gone lists as empty. It is looked for after the listing, which comes
    // after the folder is watched, so that a folder gone at any moment is noticed.
    if (names.isEmpty()) emit listedEmpty(folder);
    // Told after the look for a folder gone: a set that can't be read is said once, as such.
    if (pending && row < 0) emit choiceNotListed(folder, chosen);
}

}  // namespace corvalen::window
