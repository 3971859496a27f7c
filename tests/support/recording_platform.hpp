#pragma once

// A platform that writes down every call in order and answers from a script, so that a test
// sees exactly what a handling asked of the system and can make any one step fail.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace corvalen::testing {

class RecordingPlatform final : public platform::Platform {
  public:
    std::vector<std::string> calls;
    std::string ownDir = "/opt/corvalen";
    // Operations named here throw a PlatformError instead of succeeding.
    std::set<std::string> failing;
    // Top-level windows titled "xxxx", in search order, with their owning program's file.
    std::vector<std::pair<platform::WindowHandle, std::string>> windows;
    int postResult = 1;
    std::vector<platform::WindowHandle> posted;
    // The task id startProgram hands out.
    std::int64_t startedTask = 4242;
    // The started program runs while `clock`, which only the test moves on, is below
    // `runningUntil`.
    int runningUntil = 0;
    int clock = 0;

    std::string ownDirectory() override {
        note("ownDirectory");
        return ownDir;
    }
    char pathSeparator() const override { return '/'; }
    void setCurrentDrive(const std::string& path) override { act("setCurrentDrive", path); }
    void setCurrentDirectory(const std::string& path) override { act("setCurrentDirectory", path); }
    void copyFile(const std::string& source, const std::string& target) override {
        act("copyFile", source + " -> " + target);
    }
    std::int64_t startProgram(const std::string& command, int style) override {
        act("startProgram", "[" + command + "] style " + std::to_string(style));
        return startedTask;
    }
    bool programIsRunning(std::int64_t task) override {
        note("programIsRunning " + std::to_string(task));
        return task == startedTask && clock < runningUntil;
    }
    platform::WindowHandle FindWindowA(const char* className, const char* title) override {
        note(std::string("FindWindowA ") + (className ? className : "null") + " " + title);
        return windows.empty() ? 0 : windows.front().first;
    }
    platform::WindowHandle FindWindowExA(platform::WindowHandle, platform::WindowHandle after,
                                         const char*, const char*) override {
        note("FindWindowExA after " + std::to_string(after));
        for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
            if (windows[i].first == after) return windows[i + 1].first;
        }
        return 0;
    }
    int PostMessageA(platform::WindowHandle window, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
        note("PostMessageA " + std::to_string(window) + " " + std::to_string(message) + " " +
             std::to_string(wParam) + " " + std::to_string(lParam));
        posted.push_back(window);
        return postResult;
    }
    std::string windowProgramFileName(platform::WindowHandle window) override {
        for (const auto& [handle, program] : windows) {
            if (handle == window) return program;
        }
        return {};
    }
    int messageBox(const std::string& prompt, int style, const std::string& title) override {
        note("messageBox [" + prompt + "] " + std::to_string(style) + " [" + title + "]");
        return platform::IDOK;
    }
    void endProgram() override { note("endProgram"); }

    // The calls whose names start with `prefix`.
    std::vector<std::string> callsTo(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& c : calls) {
            if (c.rfind(prefix, 0) == 0) found.push_back(c);
        }
        return found;
    }

  private:
    void note(const std::string& call) { calls.push_back(call); }
    void act(const std::string& operation, const std::string& argument) {
        note(operation + " " + argument);
        if (failing.count(operation)) {
            throw platform::PlatformError(operation + " failed for", argument, "scripted failure");
        }
    }
};

}  // namespace corvalen::testing
