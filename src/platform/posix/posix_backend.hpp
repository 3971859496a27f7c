#pragma once

// The Linux operations, one file each by subject; posix_platform.cpp binds them to the
// Platform interface.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace corvalen::platform::posix {

// The PlatformError for a failed call, with the text of `error` (an errno value).
PlatformError systemError(const std::string& operation, const std::string& path, int error);

std::string ownDirectory();
void setCurrentDrive(const std::string& path);
void setCurrentDirectory(const std::string& path);
void copyFile(const std::string& source, const std::string& target);

// Resolves the program word as Windows does for a bare name and starts it directly.
std::int64_t startProgram(const std::string& commandText);
// The wait status of a started program that has ended, while it is among the latest to end;
// nothing while it runs. Started programs are collected as they end, so they can't be waited
// for directly.
std::optional<int> endedProgramStatus(std::int64_t pid);
// Whether the program started as `pid` runs still: not yet ended, nor collected.
bool programIsRunning(std::int64_t pid);

// Whether a volume of file-system type `fileSystemType` mounted at `root` counts as a drive.
bool isUserVolume(const std::string& fileSystemType, const std::string& root);

WindowHandle findTopLevelWindow(WindowHandle after, const char* className, const char* title);
int postCloseRequest(WindowHandle window, unsigned message);
std::string windowProgramFileName(WindowHandle window);

}  // namespace corvalen::platform::posix
