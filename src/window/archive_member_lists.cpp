#include "window/archive_member_lists.hpp"

#include <chrono>
#include <cstdint>
#include <future>
#include <list>
#include <mutex>
#include <system_error>
#include <utility>

#include "archive.hpp"
#include "platform/file_system.hpp"
#include "window/folder_chain.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

// A few sets: the one open, the one above or beside it the user came from, and one being
// relisted; each a few MB at most for tens of thousands of members.
constexpr std::size_t kSetsKept = 4;

// The state of the file a list was read from.
struct FileStamp {
    std::uintmax_t size = 0;
    fs::file_time_type changed;
    bool operator==(const FileStamp&) const = default;
};

struct Kept {
    fs::path archive;
    FileStamp stamp;
    std::shared_future<std::shared_ptr<const ArchiveMemberList>> list;
};

std::mutex keptLock;
std::list<Kept> kept;                              // the newest asked for first
std::function<void(const fs::path&)> readWatcher;  // under keptLock

std::optional<FileStamp> stampOf(const fs::path& archive) {
    const fs::path reached = platform::systemPath(archive);
    std::error_code error;
    FileStamp stamp{fs::file_size(reached, error), {}};
    if (error) return std::nullopt;
    stamp.changed = fs::last_write_time(reached, error);
    if (error) return std::nullopt;
    return stamp;
}

std::shared_ptr<const ArchiveMemberList> readMemberList(const fs::path& archive) {
    std::function<void(const fs::path&)> watcher;
    {
        std::lock_guard lock(keptLock);
        watcher = readWatcher;
    }
    if (watcher) watcher(archive);
    auto list = std::make_shared<ArchiveMemberList>();
    try {
        const ArchiveReader reader(platform::systemPath(archive), platformName(archive));
        list->names.reserve(reader.members().size());
        for (const ArchiveMember& member : reader.members()) list->names.push_back(member.name);
    } catch (const ArchiveError& error) {
        list->names.clear();
        list->failure = error.reason();
    }
    return list;
}

// The entry for `archive` at `stamp`, moved to the front; the end when there is none.
std::list<Kept>::iterator findKept(const fs::path& archive, const FileStamp& stamp) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->archive != archive) continue;
        if (it->stamp != stamp) return kept.erase(it), kept.end();
        kept.splice(kept.begin(), kept, it);
        return kept.begin();
    }
    return kept.end();
}

}  // namespace

std::shared_ptr<const ArchiveMemberList> archiveMemberList(const fs::path& archive) {
    const std::optional<FileStamp> stamp = stampOf(archive);
    // A file that can't be looked at is read as it is, and the reader says why it fails.
    if (!stamp) return readMemberList(archive);
    std::promise<std::shared_ptr<const ArchiveMemberList>> reading;
    std::unique_lock lock(keptLock);
    if (const auto found = findKept(archive, *stamp); found != kept.end()) {
        const auto list = found->list;
        // Another thread may still be reading it: it is waited for without the lock.
        lock.unlock();
        return list.get();
    }
    kept.push_front({archive, *stamp, reading.get_future().share()});
    if (kept.size() > kSetsKept) kept.pop_back();
    lock.unlock();
    try {
        std::shared_ptr<const ArchiveMemberList> list = readMemberList(archive);
        reading.set_value(list);
        return list;
    } catch (...) {
        // Out of memory, say: those waiting hear the same, and nothing is kept.
        reading.set_exception(std::current_exception());
        std::lock_guard forget(keptLock);
        std::erase_if(kept, [&](const Kept& entry) { return entry.archive == archive; });
        throw;
    }
}

std::shared_ptr<const ArchiveMemberList> keptArchiveMemberList(const fs::path& archive) {
    const std::optional<FileStamp> stamp = stampOf(archive);
    if (!stamp) return nullptr;
    std::lock_guard lock(keptLock);
    const auto found = findKept(archive, *stamp);
    if (found == kept.end()) return nullptr;
    if (found->list.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    try {
        return found->list.get();
    } catch (...) {
        return nullptr;
    }
}

void forgetArchiveMemberFailure(const fs::path& archive) {
    std::lock_guard lock(keptLock);
    std::erase_if(kept, [&](const Kept& entry) {
        if (entry.archive != archive) return false;
        if (entry.list.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        try {
            return entry.list.get()->failure.has_value();
        } catch (...) {
            return true;
        }
    });
}

void watchArchiveMemberReads(std::function<void(const fs::path&)> watcher) {
    std::lock_guard lock(keptLock);
    readWatcher = std::move(watcher);
}

}  // namespace corvalen::window
