#pragma once

// Drive1: the drives of the machine, one of them chosen.

#include <QComboBox>

#include "window/qt/user_drives.hpp"

namespace corvalen::window {

class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the drives offered.
    void setDrives(const QList<Drive>& drives);
    // The root of the drive now chosen; empty when there is none.
    QString chosenRoot() const;
    // Chooses the drive that holds `path` (the longest matching root) without raising Change.
    void showDriveOf(const QString& path);

  signals:
    // Change: a drive was chosen, by the user or by the program.
    void driveChanged(const QString& root);
};

}  // namespace corvalen::window
