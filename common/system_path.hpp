#pragma once

// The name the system's file calls take for a path: on Windows the wide path, in its long
// form ("\\?\" before the full path) from MAX_PATH on, so that an archive as deep in folders
// as any song opens; elsewhere the path as it is.

#include <filesystem>

#ifdef _WIN32
#include "long_path.hpp"
#endif

namespace corvalen {

inline std::filesystem::path systemPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return std::filesystem::path(win32::longForm(path.native()));
#else
    return path;
#endif
}

}  // namespace corvalen
