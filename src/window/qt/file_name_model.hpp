#pragma once

// The names the file list shows, replaced as a whole when a listing lands. Hovering a name
// shows it whole with its song's tags, read from the file only then.

#include <QAbstractListModel>
#include <QStringList>

namespace corvalen::window {

class FileNameModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    // The name as the folder holds it; the display role shows it for the eye.
    static constexpr int kNameRole = Qt::UserRole;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces every name, those of files in `folder`; does nothing when both are the same.
    void replaceNames(const QString& folder, const QStringList& names);
    const QStringList& names() const { return names_; }

  private:
    QString folder_;
    QStringList names_;
};

}  // namespace corvalen::window
