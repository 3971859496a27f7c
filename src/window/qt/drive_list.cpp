/*
 * Offers the drives in a combo box and reports the chosen root through driveChanged. A change of
 * index and a repeated pick of the current entry both lead there, while setDrives and showChosen
 * block the signals so that their updates stay silent.
 */
#include "window/qt/drive_list.hpp"

#include <QSignalBlocker>
#include <string>
#include <vector>

#include "window/folder_chain.hpp"

namespace corvalen::window {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (currentIndex() >= 0) emit driveChanged(chosenRoot());
    });
    // Choosing the drive already chosen changes no index; it still brings that drive's root
    // back when nothing of it is shown.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Dropped down at 1, picking 2 is reported by the index change alone; picking 1 again is
        // reported here.
        if (index >= 0 && index == indexAtPopup_) emit driveChanged(chosenRoot());
        indexAtPopup_ = -1;
    });
}

void DriveList::showPopup() {
    emit droppingDown();
    // Noted after droppingDown, whose receivers may refill the list and so move the index.
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
}

void DriveList::setDrives(const QList<Drive>& drives) {
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives) addItem(drive.caption, drive.root);
}

QString DriveList::chosenRoot() const { return currentData().toString(); }

void DriveList::showChosen(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void DriveList::showDriveOf(const QString& path) {
    std::vector<std::string> roots;
    for (int i = 0; i < count(); ++i) roots.push_back(itemData(i).toString().toStdString());
    showChosen(driveHolding(path.toStdString(), roots, '/'));
}

}  // namespace corvalen::window
