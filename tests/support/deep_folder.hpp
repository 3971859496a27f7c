#pragma once

// A chain of folders inside an existing folder, nested until the deepest one's absolute path
// is longer than the system takes in one call (PATH_MAX). It can only be made, filled and
// removed through open folders, one level at a time, as a user's tools would have made it.

#include <string>
#include <vector>

namespace corvalen::testing {

class DeepFolder {
  public:
    explicit DeepFolder(const std::string& inside);
    // Removes the chain with everything in its deepest folder.
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // The deepest folder's absolute path, too long to hand to the system.
    const std::string& path() const { return path_; }
    // Writes a file in the deepest folder, and reads one back ("" when it can't be read).
    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    // Makes the deepest folder the process's current folder.
    void enter() const;

  private:
    std::string path_;
    std::vector<int> levels_;  // the open folders, outermost (the one it was made in) first
};

}  // namespace corvalen::testing
