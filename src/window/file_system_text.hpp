#pragma once

// Paths and names between Qt's text and the forms the file system and the platform layer use,
// without loss on either kind of system: wide names on Windows, bytes elsewhere. The platform
// layer takes UTF-8 on Windows and the file system's own bytes elsewhere.

#include <QString>
#include <filesystem>
#include <string>

namespace corvalen::window {

// A path as the file system names it.
std::filesystem::path toFileSystemPath(const QString& path);
// The last part of a path as bytes for the name patterns (UTF-8 where names are wide).
std::string nameBytes(const std::filesystem::path& name);
// Platform text (see above) as Qt text, and back.
QString fromPlatformText(const std::string& text);
std::string toPlatformText(const QString& text);

}  // namespace corvalen::window
