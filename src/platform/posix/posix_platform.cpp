/*
 * Forwards the platform interface's calls to the free functions in the posix namespace, dropping
 * arguments they have no use for, and hands the user interface hooks to the base class through its
 * inherited constructor.
 */
#include <utility>

#include "platform/hooked_platform.hpp"
#include "posix_backend.hpp"

namespace corvalen::platform {

namespace {

class PosixPlatform final : public HookedPlatform {
  public:
    using HookedPlatform::HookedPlatform;

    // The posix:: qualifier matters: without it the name would find this member and recurse.
    std::string ownDirectory() override { return posix::ownDirectory(); }
    char pathSeparator() const override { return '/'; }
    void setCurrentDrive(const std::string& path) override { posix::setCurrentDrive(path); }
    void setCurrentDirectory(const std::string& path) override { posix::setCurrentDirectory(path); }
    void copyFile(const std::string& source, const std::string& target) override {
        posix::copyFile(source, target);
    }
    std::int64_t startProgram(const std::string& commandText, int /*windowStyle*/) override {
        // The player never maps its window, so every window style starts it hidden.
        return posix::startProgram(commandText);
    }
    bool programIsRunning(std::int64_t taskId) override { return posix::programIsRunning(taskId); }
    WindowHandle FindWindowA(const char* className, const char* windowName) override {
        return posix::findTopLevelWindow(0, className, windowName);
    }
    // The search resumes below childAfter, so passing each result back walks all matches; a
    // childAfter that has since gone yields 0.
    WindowHandle FindWindowExA(WindowHandle /*parent*/, WindowHandle childAfter,
                               const char* className, const char* windowName) override {
        return posix::findTopLevelWindow(childAfter, className, windowName);
    }
    // Anything but WM_CLOSE returns 0; 1 means the request was sent without error, not that the
    // window has closed.
    int PostMessageA(WindowHandle window, unsigned message, std::uintptr_t /*wParam*/,
                     std::intptr_t /*lParam*/) override {
        return posix::postCloseRequest(window, message);
    }
    std::string windowProgramFileName(WindowHandle window) override {
        return posix::windowProgramFileName(window);
    }
};

}  // namespace

std::unique_ptr<Platform> makeSystemPlatform(UserInterfaceHooks hooks) {
    return std::make_unique<PosixPlatform>(std::move(hooks));
}

}  // namespace corvalen::platform
