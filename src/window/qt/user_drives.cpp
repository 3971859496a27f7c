#include "window/qt/user_drives.hpp"

#include <QDir>

#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

QList<Drive> shownDrives(const std::vector<platform::Drive>& system) {
    QList<Drive> drives;
    for (const platform::Drive& drive : system) {
        drives.append({QDir::fromNativeSeparators(fromPlatformText(drive.root)),
                       displayText(fromPlatformText(drive.caption))});
    }
    return drives;
}

}  // namespace corvalen::window
