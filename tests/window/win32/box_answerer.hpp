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
    bool operator==(const AnsweredBox&) const = default;
};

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
