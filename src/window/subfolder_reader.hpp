#pragma once

// The directory list's subfolders, read on a thread of their own. A folder of a hundred
// thousand entries (or one on a slow share) takes longer than a frame to read, and each
// archive-named file in it is opened to tell an archive by its first bytes; on the window's
// thread that would hold the whole window up meanwhile. A face without a worker of its own
// asks this reader and shows the listing when it arrives.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "window/folder_chain.hpp"

namespace corvalen::window {

class SubfolderReader {
  public:
    using List = std::function<std::vector<Subfolder>(const std::filesystem::path& folder,
                                                      const CancelCheck& cancelled)>;

    struct Listing {
        std::filesystem::path folder;
        std::vector<Subfolder> subfolders;
    };

    // `arrived` runs on the reader's thread when a listing is ready to take. It must only hand
    // the news on to the window's thread (post a message), quickly: the window waits for it
    // when it goes. `list` reads one folder (listedSubfolders; a test gives its own).
    explicit SubfolderReader(std::function<void()> arrived, List list = {});
    // Does not wait for a listing that hangs: that one ends on its own and is forgotten.
    ~SubfolderReader();
    SubfolderReader(const SubfolderReader&) = delete;
    SubfolderReader& operator=(const SubfolderReader&) = delete;

    // Reads `folder`; a listing asked for earlier is abandoned, whether begun or not.
    void read(const std::filesystem::path& folder);
    // The listing of the folder asked for last, once it is ready; nothing before that, and
    // nothing a second time.
    std::optional<Listing> take();

  private:
    struct Shared;
    // The reader's thread: lists the newest folder asked for, until the window goes.
    static void listOnRequest(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace corvalen::window
