#pragma once

// Answers the message boxes the window shows, as a user would press OK, and writes down what
// each said: the boxes are real user32 boxes, shown while the test waits inside them.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvalen::testing::win32 {

struct AnsweredBox {
    std::string title;
    std::string text;
    // The system icon the box showed (see systemIcon), "" for none.
    std::string icon;
    // How far the box reached past the screen's right edge: 0 when it was whole on the screen.
    int overhang = 0;
    bool operator==(const AnsweredBox&) const = default;
};

// The system's name for the standard box icon `handle` is: "information", "error", "warning",
// "question", or "" for none or another.
std::string systemIconName(void* handle);

class BoxAnswerer {
  public:
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // The boxes answered so far, in order.
    std::vector<AnsweredBox> answered();

  private:
    void run();

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<AnsweredBox> answered_;
    std::thread thread_;
};

}  // namespace corvalen::testing::win32
