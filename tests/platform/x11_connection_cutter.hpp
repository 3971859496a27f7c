#pragma once

// A stand-in X display that passes each connection on to a real server and cuts it once the
// client has sent a given number of bytes: an X server dying in the middle of a call.

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace corvalen::testing {

class ConnectionCutter {
  public:
    // Serves a free display number in front of `realDisplay` (":N"); cuts no connection until
    // cutAfter() is set.
    explicit ConnectionCutter(const std::string& realDisplay);
    ~ConnectionCutter();
    ConnectionCutter(const ConnectionCutter&) = delete;
    ConnectionCutter& operator=(const ConnectionCutter&) = delete;

    const std::string& display() const { return display_; }
    // Connections from now on are cut when their client has sent more than `bytes`.
    void cutAfter(std::size_t bytes) { cut_ = bytes; }
    // What an Xlib client sends through this display until its connection is open.
    std::size_t bytesToOpen();
    // What the client of the latest connection has sent so far.
    std::size_t bytesSent() const { return sent_; }

  private:
    void serve();
    void relay(int client);

    std::string display_;
    std::string socketPath_;
    std::string serverPath_;
    int listener_ = -1;
    std::atomic<std::size_t> cut_{static_cast<std::size_t>(-1)};
    std::atomic<std::size_t> sent_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace corvalen::testing
