#pragma once

// The names the file list shows, replaced as a whole when a listing lands. Hovering a name
// shows it whole with its song's tags, read from the file only then, off the window's thread.

#include <QAbstractListModel>
#include <QStringList>
#include <memory>

#include "window/song_details_reader.hpp"

namespace corvalen::window {

class FileNameModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit FileNameModel(QObject* parent = nullptr);

    // The name as the folder holds it; the display role shows it for the eye.
    static constexpr int kNameRole = Qt::UserRole;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces every name, those of files in `folder`; the names stay when both are the same,
    // but their tags are read again: a listing follows a change in the folder.
    void replaceNames(const QString& folder, const QStringList& names);
    const QStringList& names() const { return names_; }

    // How a file's tooltip lines are read (a test's slow file system); songDetailLines if never
    // called. Only before the first tooltip.
    void readDetailsWith(SongDetailsReader::Read read);

  signals:
    // A hovered file's tag has been read: a tooltip that showed its name alone can show more.
    void detailsArrived();

  private:
    QString folder_;
    QStringList names_;
    std::unique_ptr<SongDetailsReader> details_;
};

}  // namespace corvalen::window
