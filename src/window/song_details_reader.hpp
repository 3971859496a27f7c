#pragma once

// The file list's tooltip lines (song_details.hpp), read on a thread of their own. Reading a
// tag means opening the file, and on a slow file system (a network share, a sleeping disk)
// that can take seconds; done on the window's thread, hovering a name would freeze the whole
// window meanwhile. Both faces ask this reader instead: a file system that answers at once
// shows the whole tip at once, a slow one shows the name first and the tag when it arrives.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvalen::window {

// How long a hover waits for a tag before its tooltip shows the name alone: a local disk has
// answered long before, a network share or a sleeping disk may not have.
inline constexpr std::chrono::milliseconds kDetailsPatience{50};

struct SongDetails {
    std::vector<std::string> lines;  // the name alone until the tag is read
    bool complete = false;           // false: the file is still being read
};

class SongDetailsReader {
  public:
    using Read = std::function<std::vector<std::string>(const std::filesystem::path& file,
                                                        const std::string& shownName)>;

    // `arrived` runs on the reader's thread each time a file's lines have been read. It must
    // only hand the news on to the window's thread (post a message or a queued call), quickly:
    // the window waits for it when it closes. `read` reads one file's lines
    // (songDetailLines; a test gives a slow one).
    explicit SongDetailsReader(std::function<void()> arrived, Read read = {});
    // Does not wait for a read that hangs: that one ends on its own and is forgotten.
    ~SongDetailsReader();
    SongDetailsReader(const SongDetailsReader&) = delete;
    SongDetailsReader& operator=(const SongDetailsReader&) = delete;

    // The lines for `file`, shown as `shownName`. When they are not known yet, the file is
    // read (before any file asked for earlier and not yet begun) and the caller waits up to
    // `patience` for them; past that it gets the name alone, and `arrived` says when to ask
    // again.
    SongDetails details(const std::filesystem::path& file, const std::string& shownName,
                        std::chrono::milliseconds patience);

    // Forgets every file's lines: the list was read again, and a file may have changed.
    void forget();

  private:
    struct Shared;
    // The reader's thread: reads the newest file asked for, until the window goes.
    static void readOnRequest(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace corvalen::window
