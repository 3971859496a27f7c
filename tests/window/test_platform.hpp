#pragma once

// A platform for the window's tests: it writes down what the handlings asked of the system,
// can be told to fail one operation, and shows its message boxes as the real window does, so a
// test sees and answers them like a user.

#include <set>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace corvalen::testing {

class TestPlatform final : public platform::Platform {
  public:
    std::vector<std::string> calls;
    std::string ownDir = "/opt/corvalen";
    // Operations named here throw a PlatformError with `failurePath` and `failureReason`.
    std::set<std::string> failing;
    std::string failurePath;
    std::string failureReason = "Permission denied";

    std::string ownDirectory() override { return ownDir; }
    char pathSeparator() const override { return '/'; }
    void setCurrentDrive(const std::string& path) override { act("setCurrentDrive", path); }
    void setCurrentDirectory(const std::string& path) override { act("setCurrentDirectory", path); }
    void copyFile(const std::string& source, const std::string& target) override {
        act("copyFile", source + " -> " + target);
    }
    std::int64_t startProgram(const std::string& command, int style) override {
        act("startProgram", "[" + command + "] style " + std::to_string(style));
        return 4242;
    }
    platform::WindowHandle FindWindowA(const char*, const char* title) override {
        calls.push_back(std::string("FindWindowA ") + title);
        return 0;
    }
    platform::WindowHandle FindWindowExA(platform::WindowHandle, platform::WindowHandle,
                                         const char*, const char*) override {
        return 0;
    }
    int PostMessageA(platform::WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {
        return 1;
    }
    std::string windowProgramFileName(platform::WindowHandle) override { return {}; }
    int messageBox(const std::string& prompt, int style, const std::string& title) override;
    void endProgram() override { calls.push_back("endProgram"); }

    // The calls whose text starts with `prefix`.
    std::vector<std::string> callsTo(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& call : calls) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

  private:
    void act(const std::string& operation, const std::string& detail) {
        calls.push_back(operation + " " + detail);
        if (failing.count(operation)) {
            throw platform::PlatformError("Cannot " + operation, failurePath, failureReason);
        }
    }
};

}  // namespace corvalen::testing
