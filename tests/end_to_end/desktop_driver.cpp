#include "desktop_driver.hpp"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace corvalen::testing {

namespace {

std::vector<char*> environmentWithDisplay(std::vector<std::string>& storage,
                                          const std::string& display) {
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0) storage.emplace_back(*entry);
    }
    storage.push_back("DISPLAY=" + display);
    std::vector<char*> pointers;
    for (auto& entry : storage) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::optional<std::string> runTool(const std::vector<std::string>& args,
                                   const std::string& display) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> storage;
    std::vector<char*> env = environmentWithDisplay(storage, display);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; started == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (started != 0) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

DesktopDriver::DesktopDriver(const std::string& display)
    : name_(display), display_(XOpenDisplay(display.c_str())) {}

DesktopDriver::~DesktopDriver() {
    if (display_) XCloseDisplay(display_);
}

Window DesktopDriver::waitForWindow(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto found =
            runTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, name_);
        if (found && !found->empty()) return std::stoul(*found);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool DesktopDriver::activate(Window window) {
    return runTool({"xdotool", "windowactivate", "--sync", std::to_string(window)}, name_)
        .has_value();
}

bool DesktopDriver::click(Window window, int x, int y) {
    return runTool({"xdotool", "mousemove", "--sync", "--window", std::to_string(window),
                    std::to_string(x), std::to_string(y), "click", "1"},
                   name_)
        .has_value();
}

bool DesktopDriver::key(const std::string& keys) {
    return runTool({"xdotool", "key", "--clearmodifiers", keys}, name_).has_value();
}

int DesktopDriver::darkPixels(Window window, int x, int y, int width, int height) {
    if (!display_) return -1;
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int dark = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const auto red = (pixel & image->red_mask) >> 16;
            const auto green = (pixel & image->green_mask) >> 8;
            const auto blue = pixel & image->blue_mask;
            if (red < 80 && green < 80 && blue < 80) ++dark;
        }
    }
    XDestroyImage(image);
    return dark;
}

bool DesktopDriver::saveScreen(const std::string& path) {
    return runTool({"import", "-window", "root", path}, name_).has_value();
}

}  // namespace corvalen::testing
