#pragma once

// Paths and names between Qt's text and the forms the file system and the platform layer use,
// without loss on either kind of system: wide names on Windows, bytes elsewhere. The platform
// layer takes UTF-8 on Windows and the file system's own bytes elsewhere.
//
// Names on disk need not be UTF-8 (old collections carry Latin-1 or Shift-JIS names). Each
// byte that is not part of valid UTF-8 is kept in Qt's text as the lone surrogate U+DC80 to
// U+DCFF, so the name comes back byte for byte; only displayText() shows a stand-in for it.

#include <QString>
#include <filesystem>
#include <string>

namespace corvalen::window {

// A path as the file system names it.
std::filesystem::path toFileSystemPath(const QString& path);
// A path from the file system as Qt text, and the current folder (a deleted one by the path
// it had).
QString fromFileSystemPath(const std::filesystem::path& path);
QString currentFolder();
// A path to `folder` that the system takes, also when its own path is too long for it (see
// platform::usableFolderPath).
QString usableFolder(const QString& folder);
// The last part of a path as bytes for the name patterns (UTF-8 where names are wide).
std::string nameBytes(const std::filesystem::path& name);
// Platform text (see above) as Qt text, and back.
QString fromPlatformText(const std::string& text);
std::string toPlatformText(const QString& text);
// Text for the eye: each kept byte that is no character shows as U+FFFD.
QString displayText(const QString& text);

// The byte-keeping conversion itself, on every system.
QString decodeKeepingBytes(const std::string& bytes);
std::string encodeKeepingBytes(const QString& text);

}  // namespace corvalen::window
