#include "window/file_name_model.hpp"

#include "window/file_system_text.hpp"

namespace corvalen::window {

int FileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNameModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names_.size()) return {};
    if (role == Qt::DisplayRole) return displayText(names_.at(index.row()));
    if (role == kNameRole) return names_.at(index.row());
    return {};
}

void FileNameModel::replaceNames(const QStringList& names) {
    if (names == names_) return;
    beginResetModel();
    names_ = names;
    endResetModel();
}

}  // namespace corvalen::window
