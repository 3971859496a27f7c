#pragma once

// A chain of folders inside an existing folder, nested until the deepest one's path is longer
// than Windows' plain file calls take (MAX_PATH, 260 characters), as a user's tools that know
// the long form make them. Made, filled and removed through that long form only, so that the
// test never leans on what it checks.

#include <string>

namespace corvalen::testing::win32 {

class LongFolder {
  public:
    // `inside` is a full path (UTF-8); the deepest folder's path is at least `length` long.
    explicit LongFolder(const std::string& inside, std::size_t length = 320);
    // Removes the chain with everything in it.
    ~LongFolder();
    LongFolder(const LongFolder&) = delete;
    LongFolder& operator=(const LongFolder&) = delete;

    // The deepest folder's path as a user would see it (UTF-8, no long-form prefix).
    const std::string& path() const { return path_; }
    // A name inside the deepest folder.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    void makeFolder(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;
    bool exists(const std::string& name) const;

  private:
    std::string top_;   // the outermost folder of the chain
    std::string path_;  // the deepest
};

// A file or folder path in Windows' long form, for the test's own file calls.
std::wstring longFormOf(const std::string& path);

}  // namespace corvalen::testing::win32
