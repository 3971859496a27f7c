#pragma once

// A fresh folder for one test, removed with everything in it afterwards. Its name holds a
// blank and letters outside every ANSI code page, so each path the tests hand to the backend
// also checks the UTF-8 to UTF-16 crossing.

#include <string>

namespace corvalen::testing::win32 {

class TestFolder {
  public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, in UTF-8, without a trailing separator.
    const std::string& path() const { return path_; }
    // A name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // Makes a folder inside this one and returns its path.
    std::string makeFolder(const std::string& name) const;

  private:
    std::string path_;
};

// Whole-file helpers for UTF-8 paths.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// The process's current folder, in UTF-8.
std::string currentDirectory();

}  // namespace corvalen::testing::win32
