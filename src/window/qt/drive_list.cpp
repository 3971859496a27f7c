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
}

void DriveList::setDrives(const QList<Drive>& drives) {
    const QSignalBlocker quiet(this);
    clear();
    for (const Drive& drive : drives) addItem(drive.caption, drive.root);
}

QString DriveList::chosenRoot() const { return currentData().toString(); }

void DriveList::showDriveOf(const QString& path) {
    std::vector<std::string> roots;
    for (int i = 0; i < count(); ++i) roots.push_back(itemData(i).toString().toStdString());
    const QSignalBlocker quiet(this);
    setCurrentIndex(driveHolding(path.toStdString(), roots, '/'));
}

}  // namespace corvalen::window
