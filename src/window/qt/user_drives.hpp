#pragma once

// The drives the drive list offers, as the system names them.

#include <QList>
#include <QString>

namespace corvalen::window {

struct Drive {
    QString root;     // where the drive is mounted; the folder a drive choice opens
    QString caption;  // how the drive list shows it
};

// The drives of this machine, the system's root first.
QList<Drive> userDrives();

}  // namespace corvalen::window
