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
    // Chooses the drive at `index`, none for -1, without raising Change.
    void showChosen(int index);
    // Chooses the drive that holds `path` (the longest matching root) without raising Change.
    void showDriveOf(const QString& path);
    // Drops the list down: first says so (droppingDown), so that the drives offered can be
    // read afresh, then notes which drive is chosen.
    void showPopup() override;

  signals:
    // The list is about to drop down.
    void droppingDown();
    // Change: a drive was chosen, by the user or by the program; the drive already chosen,
    // chosen again from the list, raises it too.
    void driveChanged(const QString& root);

  private:
    int indexAtPopup_ = -1;  // the drive chosen when the list last dropped down
};

}  // namespace corvalen::window
