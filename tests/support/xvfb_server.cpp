#include "xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "child_process.hpp"

namespace corvalen::testing {

XvfbServer::XvfbServer() {
    // -displayfd lets the server pick a free display number and tell us when it is ready;
    // -noreset keeps it from restarting (and refusing connections) whenever its last client
    // goes, which the short-lived connections of the tests would otherwise cause.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    try {
        // The server holds none of the test's output pipes: should a test crash and leave it
        // running, whatever reads the test's output still sees the end.
        server_ = std::make_unique<ChildProcess>(
            ChildSetup{.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                "-noreset", "-nolisten", "tcp", "-nolisten", "unix-abstract"},
                       .output = Output::Discard,
                       .errors = Output::Discard,
                       .descriptors = {{3, fds[1]}}});
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);

    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll(&pfd, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        server_->stop();
        throw std::runtime_error("Xvfb did not report a display number");
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() { server_->stop(); }

void XvfbServer::exportDisplay() const { setenv("DISPLAY", display_.c_str(), 1); }

WindowManager::WindowManager(const std::string& display) {
    const char* home = std::getenv("HOME");
    manager_ = std::make_unique<ChildProcess>(
        ChildSetup{.argv = {"/usr/bin/openbox"},
                   .env = {{"DISPLAY", display}, {"HOME", home ? home : "/tmp"}},
                   .inheritEnvironment = false,
                   .output = Output::Discard,
                   .errors = Output::Discard});
    // openbox needs a moment to take over the root window; the test waits for
    // _NET_SUPPORTING_WM_CHECK itself when it must be sure.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

WindowManager::~WindowManager() { manager_->stop(); }

}  // namespace corvalen::testing
