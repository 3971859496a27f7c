#pragma once

// A fresh folder for one test, removed with everything in it afterwards, and whole-file
// helpers for the files the tests put there. Paths are UTF-8 on every system. On Windows the
// folder's name holds a blank and letters outside every ANSI code page, so each path a test
// hands to the backend also checks the UTF-8 to UTF-16 crossing.

#include <filesystem>
#include <string>

namespace corvalen::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing separator.
    const std::string& path() const { return path_; }
    // A name inside the folder.
    std::string operator/(const std::string& name) const;
    // Makes a folder inside this one and returns its path.
    std::string makeFolder(const std::string& name) const;

  private:
    std::string path_;
};

// Writes `bytes` as the whole file and gives it the permission bits `mode` (on Windows only
// the owner's write bit counts); throws std::runtime_error when it cannot be written.
void writeFile(const std::string& path, const std::string& bytes, unsigned mode = 0644);
// The whole file, or as much of it as could be read.
std::string readFile(const std::string& path);
// The path a UTF-8 name stands for, for the standard library's file calls (which would take a
// std::string in Windows' ANSI code page).
std::filesystem::path nativePath(const std::string& utf8);
bool fileExists(const std::string& path);

// The process's current folder.
std::string currentDirectory();

}  // namespace corvalen::testing
