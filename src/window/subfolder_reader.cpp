#include "window/subfolder_reader.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace corvalen::window {

// What the window's thread and the reader's thread share. The reader's thread holds it too,
// so that a listing still under way when the window goes has somewhere to end.
struct SubfolderReader::Shared {
    Shared(std::function<void()> whenArrived, List reading)
        : arrived(std::move(whenArrived)), list(std::move(reading)) {}

    // Tells the reader's thread that the window has gone.
    void abandon() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        asked.notify_one();
    }

    std::mutex mutex;
    std::condition_variable asked;  // a folder is wanted, or the window went
    std::optional<std::filesystem::path> wanted;
    std::uint64_t request = 0;  // counts read(): a listing for an older one is dropped
    std::optional<Listing> ready;
    bool abandoned = false;
    const std::function<void()> arrived;
    const List list;
};

SubfolderReader::SubfolderReader(std::function<void()> arrived, List list)
    : shared_(std::make_shared<Shared>(std::move(arrived),
                                       list ? std::move(list) : List(listedSubfolders))) {
    std::thread([shared = shared_] { listOnRequest(shared); }).detach();
}

SubfolderReader::~SubfolderReader() { shared_->abandon(); }

void SubfolderReader::read(const std::filesystem::path& folder) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted = folder;
        ++shared_->request;
        shared_->ready.reset();
    }
    shared_->asked.notify_one();
}

std::optional<SubfolderReader::Listing> SubfolderReader::take() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->ready, std::nullopt);
}

void SubfolderReader::listOnRequest(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->asked.wait(lock, [&] { return shared->abandoned || shared->wanted; });
        if (shared->abandoned) return;
        const std::filesystem::path folder = std::move(*shared->wanted);
        shared->wanted.reset();
        const std::uint64_t request = shared->request;
        lock.unlock();
        // A newer request, or the window going, abandons this listing midway.
        const CancelCheck cancelled = [&shared, request] {
            std::lock_guard look(shared->mutex);
            return shared->abandoned || shared->request != request;
        };
        std::vector<Subfolder> subfolders;
        try {
            subfolders = shared->list(folder, cancelled);
        } catch (const std::exception&) {
            // A folder that can't be read lists nothing; the browser finds out why when the
            // lists go there, or that it has gone.
        }
        lock.lock();
        if (shared->abandoned) return;
        if (shared->request != request) continue;
        shared->ready = Listing{folder, std::move(subfolders)};
        // Under the lock, so that once the window has gone (abandoned) it is never called.
        if (shared->arrived) shared->arrived();
    }
}

}  // namespace corvalen::window
