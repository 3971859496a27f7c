#pragma once

// The volumes a user would call drives: the root file system, the home folder and removable
// media, without the pseudo file systems the kernel and the init system mount.

#include <QList>
#include <QString>

namespace corvalen::window {

struct Drive {
    QString root;     // where the drive is mounted; the folder a drive choice opens
    QString caption;  // how the drive list shows it
};

// Whether a volume of file-system type `fileSystemType` mounted at `root` counts as a drive.
bool isUserVolume(const QByteArray& fileSystemType, const QString& root);

// The drives of this machine: the root first, then the rest by path.
QList<Drive> userDrives();

}  // namespace corvalen::window
