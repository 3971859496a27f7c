#include "window/song_details_reader.hpp"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tag_text.hpp"
#include "window/song_details.hpp"

namespace corvalen::window {

namespace {

// Enough for every file of a large folder; past it the lines are simply read again.
constexpr std::size_t kMostKept = 4096;

}  // namespace

// What the window's thread and the reader's thread share. The reader's thread holds it too,
// so that a read still under way when the window goes has somewhere to end.
struct SongDetailsReader::Shared {
    std::mutex mutex;
    std::condition_variable asked;  // a file is wanted, or the window went
    std::condition_variable read;   // a file's lines are known
    std::map<std::filesystem::path, std::vector<std::string>> known;
    std::optional<std::pair<std::filesystem::path, std::string>> wanted;
    std::optional<std::filesystem::path> reading;
    std::uint64_t generation = 0;  // counts forget(): lines read before one are not kept
    std::uint64_t readingGeneration = 0;
    bool abandoned = false;
    std::function<void()> arrived;
    Read readLines;
};

SongDetailsReader::SongDetailsReader(std::function<void()> arrived, Read read)
    : shared_(std::make_shared<Shared>()) {
    shared_->arrived = std::move(arrived);
    shared_->readLines = read ? std::move(read) : Read(songDetailLines);
    std::thread([shared = shared_] { readOnRequest(shared); }).detach();
}

SongDetailsReader::~SongDetailsReader() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->abandoned = true;
    }
    shared_->asked.notify_one();
}

SongDetails SongDetailsReader::details(const std::filesystem::path& file,
                                       const std::string& shownName,
                                       std::chrono::milliseconds patience) {
    Shared& shared = *shared_;
    std::unique_lock lock(shared.mutex);
    const auto found = [&] { return shared.known.find(file); };
    if (auto at = found(); at != shared.known.end()) return {at->second, true};
    // A read under way since the last forget() will do; one from before it will not be kept.
    if (shared.reading != file || shared.readingGeneration != shared.generation) {
        // Only the newest wish is kept: the pointer has left the names asked for before.
        shared.wanted.emplace(file, shownName);
        shared.asked.notify_one();
    }
    shared.read.wait_for(lock, patience, [&] { return found() != shared.known.end(); });
    if (auto at = found(); at != shared.known.end()) return {at->second, true};
    return {{showControlCharacters(shownName)}, false};
}

void SongDetailsReader::forget() {
    std::lock_guard lock(shared_->mutex);
    shared_->known.clear();
    shared_->wanted.reset();
    ++shared_->generation;
}

void SongDetailsReader::readOnRequest(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->asked.wait(lock, [&] { return shared->abandoned || shared->wanted; });
        if (shared->abandoned) return;
        auto [file, shownName] = std::move(*shared->wanted);
        shared->wanted.reset();
        if (shared->known.contains(file)) continue;
        const std::uint64_t generation = shared->generation;
        shared->reading = file;
        shared->readingGeneration = generation;
        lock.unlock();
        std::vector<std::string> lines;
        try {
            lines = shared->readLines(file, shownName);
        } catch (const std::exception&) {
            // Nothing more can be said about the file than its name.
            lines = {showControlCharacters(shownName)};
        }
        lock.lock();
        shared->reading.reset();
        if (shared->abandoned) return;
        if (generation == shared->generation) {
            if (shared->known.size() >= kMostKept) shared->known.clear();
            shared->known.insert_or_assign(file, std::move(lines));
        }
        shared->read.notify_all();
        // Under the lock, so that once the window has gone (abandoned) it is never called.
        if (shared->arrived) shared->arrived();
    }
}

}  // namespace corvalen::window
