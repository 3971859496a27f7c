#include "player_copies.hpp"

namespace corvalen::testing::win32 {

std::string standInPlayer(platform::Platform& platform) {
    return platform.ownDirectory() + "\\spcplay.exe";
}

std::string recordOf(const std::string& folder, const std::string& fileName) {
    return folder + "\\" + fileName.substr(0, fileName.find_last_of('.')) + ".record";
}

RunningCopy startCopy(platform::Platform& platform, const std::string& folder,
                      const std::string& fileName, const std::string& commandText) {
    platform.copyFile(standInPlayer(platform), folder + "\\" + fileName);
    platform.setCurrentDirectory(folder);
    RunningCopy copy;
    copy.program =
        std::make_unique<StartedProgram>(platform.startProgram(commandText, platform::SW_HIDE));
    copy.record = waitForReady(recordOf(folder, fileName));
    return copy;
}

}  // namespace corvalen::testing::win32
