#pragma once

// What the browsing lists need to know of the system's file system: which volumes a user
// would call drives, which entries the system hides, and whether a folder can be read.

#include <filesystem>
#include <string>
#include <vector>

namespace corvalen::platform {

struct Drive {
    std::string root;     // platform text: the folder a choice of this drive opens
    std::string caption;  // how the drive list shows it
};

// The drives of this machine, sorted by root (so the system's root comes first).
std::vector<Drive> listDrives();

// Whether the system hides this directory entry from a user's file lists.
bool isHiddenEntry(const std::filesystem::path& entry);

// Opens `folder` (platform text) and reads one entry: the test a drive or folder must pass
// before the lists move there. Throws PlatformError with the system's words when it fails.
void requireReadableFolder(const std::string& folder);

}  // namespace corvalen::platform
