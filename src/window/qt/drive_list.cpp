/*
 * Fills a combo box with drives, each item carrying its root as item data, and turns index changes
 * into driveChanged. Refilling the list and following a path run with signals blocked, so neither
 * raises it. Both path lookups share one helper, which leaves the matching to driveHolding.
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
        // A different index was already announced through currentIndexChanged; emitting here too
        // would report it twice.
        if (index >= 0 && index == indexAtPopup_) emit driveChanged(chosenRoot());
        indexAtPopup_ = -1;
    });
}

void DriveList::showPopup() {
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
}

void DriveList::setDrives(const QList<Drive>& drives) {
    // The first item added to an empty combo box becomes current, which would otherwise raise
    // driveChanged.
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives) addItem(drive.caption, drive.root);
}

QString DriveList::chosenRoot() const { return currentData().toString(); }

namespace {

int indexHolding(const QComboBox& list, const QString& path) {
    std::vector<std::string> roots;
    for (int i = 0; i < list.count(); ++i)
        roots.push_back(list.itemData(i).toString().toStdString());
    return driveHolding(path.toStdString(), roots, '/');
}

}  // namespace

void DriveList::showDriveOf(const QString& path) {
    const QSignalBlocker quiet(this);
    // When no root holds the path, the negative index leaves no drive chosen.
    setCurrentIndex(indexHolding(*this, path));
}

QString DriveList::rootHolding(const QString& path) const {
    const int held = indexHolding(*this, path);
    return held < 0 ? QString() : itemData(held).toString();
}

}  // namespace corvalen::window
