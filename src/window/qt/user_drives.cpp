#include "window/qt/user_drives.hpp"

#include <QDir>

#include "platform/file_system.hpp"
#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

QList<Drive> userDrives() {
    QList<Drive> drives;
    for (const platform::Drive& drive : platform::listDrives()) {
        drives.append({QDir::fromNativeSeparators(fromPlatformText(drive.root)),
                       displayText(fromPlatformText(drive.caption))});
    }
    return drives;
}

}  // namespace corvalen::window
