// The tooltip's lines read off the window's thread: a quick file gives its whole tip at once,
// a file that hangs gives the name at once and its tag when it arrives, the newest name
// hovered is read next, and nothing waits for a read that never ends.

#include "window/song_details_reader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace corvalen::window {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file system where the files named in `slow` answer only when let go; every read is noted.
class FakeFiles {
  public:
    SongDetailsReader::Read read() {
        return [this](const fs::path& file, const std::string& shownName) {
            std::unique_lock lock(mutex_);
            readOrder_.push_back(file.filename().string());
            readsElsewhere_ += std::this_thread::get_id() != window_ ? 1 : 0;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !slow_.contains(file.filename().string()); });
            ++finished_;
            changed_.notify_all();
            return std::vector<std::string>{shownName, "Title: of " + shownName};
        };
    }
    void makeSlow(const std::string& name) {
        std::lock_guard lock(mutex_);
        slow_.insert(name);
    }
    void letGo(const std::string& name) {
        std::lock_guard lock(mutex_);
        slow_.erase(name);
        changed_.notify_all();
    }
    // Waits until `count` reads have begun.
    bool waitForReads(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return readOrder_.size() >= count; });
    }
    // Waits until `count` reads have ended.
    bool waitForFinishedReads(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return finished_ >= count; });
    }
    std::vector<std::string> readOrder() {
        std::lock_guard lock(mutex_);
        return readOrder_;
    }
    int readsElsewhere() {
        std::lock_guard lock(mutex_);
        return readsElsewhere_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> slow_;
    std::vector<std::string> readOrder_;
    int readsElsewhere_ = 0;
    int finished_ = 0;
    const std::thread::id window_ = std::this_thread::get_id();
};

TEST(SongDetailsReader, AQuickFileGivesItsWholeTipAtOnceReadOnTheReadersThread) {
    FakeFiles files;
    SongDetailsReader reader([] {}, files.read());
    const SongDetails shown = reader.details("/m/a.spc", "a.spc", 20s);
    EXPECT_TRUE(shown.complete);
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"a.spc", "Title: of a.spc"}));
    // Known now: the next hover reads nothing.
    EXPECT_TRUE(reader.details("/m/a.spc", "a.spc", 0ms).complete);
    EXPECT_EQ(files.readOrder(), std::vector<std::string>{"a.spc"});
    EXPECT_EQ(files.readsElsewhere(), 1);
}

TEST(SongDetailsReader, AHangingFileGivesTheNameAtOnceAndTheNewestHoverIsReadNext) {
    FakeFiles files;
    std::atomic<int> arrivals{0};
    SongDetailsReader reader([&] { ++arrivals; }, files.read());
    files.makeSlow("slow.spc");
    const auto before = std::chrono::steady_clock::now();
    const SongDetails first = reader.details("/m/slow.spc", "slow\x1B.spc", 50ms);
    EXPECT_FALSE(first.complete);
    EXPECT_EQ(first.lines, std::vector<std::string>{"slow\\x1B.spc"});
    ASSERT_TRUE(files.waitForReads(1));

    // While it hangs, two more names are hovered: each gives its name at once, and only the
    // later one is read once the slow file answers.
    EXPECT_FALSE(reader.details("/m/b.spc", "b.spc", 0ms).complete);
    EXPECT_FALSE(reader.details("/m/c.spc", "c.spc", 50ms).complete);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    files.letGo("slow.spc");
    ASSERT_TRUE(files.waitForReads(2));
    for (int i = 0; i < 2000 && arrivals < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(arrivals.load(), 2);
    EXPECT_EQ(files.readOrder(), (std::vector<std::string>{"slow.spc", "c.spc"}));
    EXPECT_TRUE(reader.details("/m/slow.spc", "slow.spc", 0ms).complete);
    EXPECT_TRUE(reader.details("/m/c.spc", "c.spc", 0ms).complete);
}

TEST(SongDetailsReader, ForgetReadsAgainAndDropsAReadThatWasUnderWay) {
    FakeFiles files;
    SongDetailsReader reader([] {}, files.read());
    ASSERT_TRUE(reader.details("/m/a.spc", "a.spc", 20s).complete);
    files.makeSlow("b.spc");
    EXPECT_FALSE(reader.details("/m/b.spc", "b.spc", 0ms).complete);
    ASSERT_TRUE(files.waitForReads(2));
    reader.forget();
    files.letGo("b.spc");
    // b's lines were read for the folder as it was before: asked again, it is read again.
    EXPECT_TRUE(reader.details("/m/b.spc", "b.spc", 20s).complete);
    EXPECT_TRUE(reader.details("/m/a.spc", "a.spc", 20s).complete);
    EXPECT_EQ(files.readOrder(), (std::vector<std::string>{"a.spc", "b.spc", "b.spc", "a.spc"}));
}

TEST(SongDetailsReader, GoesWithoutWaitingForAReadThatHangs) {
    FakeFiles files;
    files.makeSlow("stuck.spc");
    std::atomic<int> arrivals{0};
    {
        SongDetailsReader reader([&] { ++arrivals; }, files.read());
        EXPECT_FALSE(reader.details("/m/stuck.spc", "stuck.spc", 0ms).complete);
        ASSERT_TRUE(files.waitForReads(1));
    }
    // The window has gone: the read ends later and tells no one.
    files.letGo("stuck.spc");
    ASSERT_TRUE(files.waitForFinishedReads(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(arrivals.load(), 0);
}

}  // namespace
}  // namespace corvalen::window
