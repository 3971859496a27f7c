#pragma once

// The Windows operations, one file each by subject; win32_platform.cpp binds them to the
// Platform interface. Paths and command texts arrive as UTF-8 and go to Windows as UTF-16.

#include <cstdint>
#include <string>

#include "long_path.hpp"
#include "platform/platform.hpp"
#include "wide_text.hpp"

namespace corvalen::platform::win32 {

// Every operation here converts its texts with the programs' shared conversion.
using corvalen::win32::toUtf8;
using corvalen::win32::toWide;

// The PlatformError for a failed call, with Windows' own text for `error` (a GetLastError
// value).
PlatformError systemError(const std::string& operation, const std::string& path,
                          unsigned long error);

// The long form of paths, shared with the archive reader.
using corvalen::win32::fullPath;
using corvalen::win32::kLongNetworkPrefix;
using corvalen::win32::kLongPathFrom;
using corvalen::win32::kLongPrefix;
using corvalen::win32::longForm;
using corvalen::win32::startsWithDrive;
// `path` within MAX_PATH for the calls that take no long form: its short name when it is too
// long and the volume keeps short names; otherwise `path` itself.
std::wstring shortForm(const std::wstring& path);

std::string ownDirectory();
void setCurrentDrive(const std::string& path);
void setCurrentDirectory(const std::string& path);
void copyFile(const std::string& source, const std::string& target);

// Resolves the program word as Windows does for a bare name and starts it directly.
std::int64_t startProgram(const std::string& commandText, int windowStyle);
// Whether the program started as process `taskId` runs still.
bool programIsRunning(std::int64_t taskId);

std::string windowProgramFileName(WindowHandle window);

}  // namespace corvalen::platform::win32
