#pragma once

// A platform that hands every call to another one, for tests that need to step into the
// middle of a handling (between finding a window and posting to it, say) while everything
// else runs on the real backend.

#include "platform/platform.hpp"

namespace corvalen::testing {

class ForwardingPlatform : public platform::Platform {
  public:
    explicit ForwardingPlatform(platform::Platform& inner) : inner_(inner) {}

    std::string ownDirectory() override { return inner_.ownDirectory(); }
    char pathSeparator() const override { return inner_.pathSeparator(); }
    void setCurrentDrive(const std::string& path) override { inner_.setCurrentDrive(path); }
    void setCurrentDirectory(const std::string& path) override { inner_.setCurrentDirectory(path); }
    void copyFile(const std::string& source, const std::string& target) override {
        inner_.copyFile(source, target);
    }
    std::int64_t startProgram(const std::string& commandText, int windowStyle) override {
        return inner_.startProgram(commandText, windowStyle);
    }
    bool programIsRunning(std::int64_t taskId) override { return inner_.programIsRunning(taskId); }
    platform::WindowHandle FindWindowA(const char* className, const char* windowName) override {
        return inner_.FindWindowA(className, windowName);
    }
    platform::WindowHandle FindWindowExA(platform::WindowHandle parent,
                                         platform::WindowHandle childAfter, const char* className,
                                         const char* windowName) override {
        return inner_.FindWindowExA(parent, childAfter, className, windowName);
    }
    int PostMessageA(platform::WindowHandle window, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
        return inner_.PostMessageA(window, message, wParam, lParam);
    }
    std::string windowProgramFileName(platform::WindowHandle window) override {
        return inner_.windowProgramFileName(window);
    }
    int messageBox(const std::string& prompt, int style, const std::string& title) override {
        return inner_.messageBox(prompt, style, title);
    }
    void endProgram() override { inner_.endProgram(); }

  private:
    platform::Platform& inner_;
};

}  // namespace corvalen::testing
