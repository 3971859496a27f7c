// The directory list's subfolders read off the window's thread: the newest folder asked for is
// the one delivered, a listing it overtakes is abandoned midway and never delivered, and the
// window going never waits for a listing that hangs.

#include "window/subfolder_reader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace corvalen::window {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the listing and the test share; held by the listing too, which may outlive the test's
// reader.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    int arrivals = 0;
    bool slowBegun = false;
    bool slowAbandoned = false;
    bool hangBegun = false;
    bool hangLetGo = false;
    bool listedOnWindowsThread = false;
    std::thread::id window = std::this_thread::get_id();

    template <typename Condition>
    bool waitFor(Condition condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, condition);
    }
    void note(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

// "slow" lists until it is abandoned, "hang" until the test lets it go, anything else at once.
SubfolderReader::List listing(const std::shared_ptr<Seen>& seen) {
    return [seen](const fs::path& folder, const CancelCheck& cancelled) {
        seen->note([&] {
            seen->listedOnWindowsThread |= std::this_thread::get_id() == seen->window;
            if (folder == "slow") seen->slowBegun = true;
            if (folder == "hang") seen->hangBegun = true;
        });
        if (folder == "slow") {
            const auto giveUp = std::chrono::steady_clock::now() + 20s;
            while (!cancelled() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(1ms);
            seen->note([&] { seen->slowAbandoned = cancelled(); });
            return std::vector<Subfolder>{{"from the slow one", false}};
        }
        if (folder == "hang") seen->waitFor([&] { return seen->hangLetGo; });
        return std::vector<Subfolder>{{folder.string() + " inside", true}};
    };
}

TEST(SubfolderReader, TheNewestFolderAskedForIsDeliveredAndAnOvertakenOneAbandoned) {
    const auto seen = std::make_shared<Seen>();
    SubfolderReader reader([seen] { seen->note([&] { ++seen->arrivals; }); }, listing(seen));
    EXPECT_FALSE(reader.take());
    reader.read("slow");
    ASSERT_TRUE(seen->waitFor([&] { return seen->slowBegun; }));
    reader.read("quick");
    ASSERT_TRUE(seen->waitFor([&] { return seen->arrivals > 0; }));
    const std::optional<SubfolderReader::Listing> listed = reader.take();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->folder, fs::path("quick"));
    EXPECT_EQ(listed->subfolders, (std::vector<Subfolder>{{"quick inside", true}}));
    // Taken once only; the slow listing was abandoned and never delivered.
    EXPECT_FALSE(reader.take());
    std::lock_guard lock(seen->mutex);
    EXPECT_TRUE(seen->slowAbandoned);
    EXPECT_EQ(seen->arrivals, 1);
    EXPECT_FALSE(seen->listedOnWindowsThread);
}

TEST(SubfolderReader, TheWindowGoingNeverWaitsForAListingThatHangs) {
    const auto seen = std::make_shared<Seen>();
    const auto started = std::chrono::steady_clock::now();
    {
        SubfolderReader reader([seen] { seen->note([&] { ++seen->arrivals; }); }, listing(seen));
        reader.read("hang");
        ASSERT_TRUE(seen->waitFor([&] { return seen->hangBegun; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // Let go once the window has gone: the listing ends on its own and is told to no one.
    seen->note([&] { seen->hangLetGo = true; });
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->arrivals, 0);
}

}  // namespace
}  // namespace corvalen::window
