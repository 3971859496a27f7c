#include <utility>

#include "platform/hooked_platform.hpp"
#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform {

namespace {

HWND toHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle fromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

class Win32Platform final : public HookedPlatform {
  public:
    using HookedPlatform::HookedPlatform;

    std::string ownDirectory() override { return win32::ownDirectory(); }
    char pathSeparator() const override { return '\\'; }
    void setCurrentDrive(const std::string& path) override { win32::setCurrentDrive(path); }
    void setCurrentDirectory(const std::string& path) override { win32::setCurrentDirectory(path); }
    void copyFile(const std::string& source, const std::string& target) override {
        win32::copyFile(source, target);
    }
    std::int64_t startProgram(const std::string& commandText, int windowStyle) override {
        return win32::startProgram(commandText, windowStyle);
    }
    bool programIsRunning(std::int64_t taskId) override { return win32::programIsRunning(taskId); }
    // The window calls go straight to user32, with its own case-blind title comparison.
    WindowHandle FindWindowA(const char* className, const char* windowName) override {
        return fromHwnd(::FindWindowA(className, windowName));
    }
    WindowHandle FindWindowExA(WindowHandle parent, WindowHandle childAfter, const char* className,
                               const char* windowName) override {
        return fromHwnd(::FindWindowExA(toHwnd(parent), toHwnd(childAfter), className, windowName));
    }
    int PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
        return ::PostMessageA(toHwnd(window), message, wParam, lParam);
    }
    std::string windowProgramFileName(WindowHandle window) override {
        return win32::windowProgramFileName(window);
    }
};

}  // namespace

std::unique_ptr<Platform> makeSystemPlatform(UserInterfaceHooks hooks) {
    return std::make_unique<Win32Platform>(std::move(hooks));
}

}  // namespace corvalen::platform
