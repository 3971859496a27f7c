#include "window/drive_list.hpp"

#include <QSignalBlocker>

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
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        const bool holds =
            path == root || root == QLatin1String("/") || path.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(best);
}

}  // namespace corvalen::window
