#include "window/qt/file_name_model.hpp"

#include "window/qt/file_system_text.hpp"
#include "window/qt/song_tooltip.hpp"

namespace corvalen::window {

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size()) return {};
    if (role == Qt::DisplayRole) return displayText(names_.at(index.row()));
    if (role == kNameRole) return names_.at(index.row());
    // Asked for only when the pointer rests on the name: listing a folder reads no file.
    if (role == Qt::ToolTipRole) return songToolTip(folder_, names_.at(index.row()));
    return {};
}

void FileNameModel::replaceNames(const QString& folder, const QStringList& names) {
    if (folder == folder_ && names == names_) return;
    beginResetModel();
    folder_ = folder;
    names_ = names;
    endResetModel();
}

}  // namespace corvalen::window
