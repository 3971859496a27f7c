#include "x11_connection_cutter.hpp"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace corvalen::testing {
namespace {

std::string socketOf(int displayNumber) {
    return "/tmp/.X11-unix/X" + std::to_string(displayNumber);
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

ConnectionCutter::ConnectionCutter(const std::string& realDisplay)
    : serverPath_(socketOf(std::stoi(realDisplay.substr(1)))) {
    for (int n = 200; n < 400 && listener_ < 0; ++n) {
        const std::string path = socketOf(n);
        if (access(path.c_str(), F_OK) == 0 ||
            access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) {
            continue;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(path);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 4) == 0) {
            listener_ = fd;
            socketPath_ = path;
            // Not `":" + std::to_string(n)`: GCC 12 optimising that warns of an overlapping
            // copy that cannot happen (-Wrestrict).
            display_ = std::to_string(n);
            display_.insert(display_.begin(), ':');
        } else {
            ::close(fd);
        }
    }
    if (listener_ < 0) throw std::runtime_error("no free display number for the cutter");
    thread_ = std::thread([this] { serve(); });
}

ConnectionCutter::~ConnectionCutter() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
    ::unlink(socketPath_.c_str());
}

std::size_t ConnectionCutter::bytesToOpen() {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) throw std::runtime_error("the cutter's display does not open");
    const std::size_t opening = sent_;
    XCloseDisplay(display);
    return opening;
}

void ConnectionCutter::serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        relay(client);
        ::close(client);
    }
}

void ConnectionCutter::relay(int client) {
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(serverPath_);
    if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(server);
        return;
    }
    sent_ = 0;
    char buffer[4096];
    while (!stop_) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(ends, 2, 20) <= 0) continue;
        if (ends[0].revents) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            if (sent_ + static_cast<std::size_t>(got) > cut_) break;
            sent_ += static_cast<std::size_t>(got);
            if (!sendAll(server, buffer, static_cast<std::size_t>(got))) break;
        }
        if (ends[1].revents) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(client, buffer, static_cast<std::size_t>(got))) break;
        }
    }
    ::close(server);
}

}  // namespace corvalen::testing
