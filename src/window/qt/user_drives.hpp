#pragma once

// The drives the drive list offers, as Qt shows them.

#include <QList>
#include <QString>
#include <vector>

#include "platform/file_system.hpp"

namespace corvalen::window {

struct Drive {
    QString root;     // where the drive is mounted; the folder a drive choice opens
    QString caption;  // how the drive list shows it
};

// The system's drives as the drive list shows them.
QList<Drive> shownDrives(const std::vector<platform::Drive>& drives);

}  // namespace corvalen::window
