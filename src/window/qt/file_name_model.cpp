#include "window/qt/file_name_model.hpp"

#include "window/archive_folders.hpp"
#include "window/qt/file_system_text.hpp"
#include "window/qt/song_tooltip.hpp"

namespace corvalen::window {

FileNameModel::FileNameModel(QObject* parent) : QAbstractListModel(parent) { readDetailsWith({}); }

void FileNameModel::readDetailsWith(SongDetailsReader::Read read) {
    // The reader's thread only queues the news; the signal is sent on the window's thread.
    details_ = std::make_unique<SongDetailsReader>(
        [this] {
            QMetaObject::invokeMethod(this, &FileNameModel::detailsArrived, Qt::QueuedConnection);
        },
        std::move(read));
}

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size()) return {};
    if (role == Qt::DisplayRole) return displayText(names_.at(index.row()));
    if (role == kNameRole) return names_.at(index.row());
    // Asked for only when the pointer rests on the name: listing a folder reads no file.
    if (role == Qt::ToolTipRole) {
        const QString& name = names_.at(index.row());
        return songToolTip(details_
                               ->details(entryPath(toFileSystemPath(folder_), toPlatformText(name)),
                                         displayText(name).toStdString(), kDetailsPatience)
                               .lines);
    }
    return {};
}

void FileNameModel::replaceNames(const QString& folder, const QStringList& names) {
    details_->forget();
    if (folder == folder_ && names == names_) return;
    beginResetModel();
    folder_ = folder;
    names_ = names;
    endResetModel();
}

}  // namespace corvalen::window
