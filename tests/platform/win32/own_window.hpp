#pragma once

// A hidden top-level window of the test program itself, titled like the player's: the kind
// of foreign window Stop must leave alone.

#include <string>

#include "platform/platform.hpp"

namespace corvalen::testing::win32 {

class OwnWindow {
  public:
    explicit OwnWindow(const std::string& title);
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    platform::WindowHandle handle() const { return handle_; }
    // Handles what was posted to this thread's windows (a WM_CLOSE would destroy it), then
    // says whether the window still exists.
    bool survivesPostedMessages() const;

  private:
    platform::WindowHandle handle_ = 0;
};

}  // namespace corvalen::testing::win32
