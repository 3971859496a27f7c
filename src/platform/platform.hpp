#pragma once

// The operating-system services the launch control uses, behind one interface so that the
// control itself never touches an OS API. One backend per OS lives in posix/ and win32/.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvalen::platform {

// What a failing service throws: which operation failed, on which path, and the OS's words.
class PlatformError : public std::runtime_error {
  public:
    PlatformError(std::string operation, std::string path, std::string reason);

    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string operation_;
    std::string path_;
    std::string reason_;
};

// A top-level window, as user32 hands it out; 0 is "no window".
using WindowHandle = std::uintptr_t;

inline constexpr unsigned WM_CLOSE = 16;
inline constexpr int MB_OK = 0;
inline constexpr int MB_ICONINFORMATION = 64;
inline constexpr int IDOK = 1;
inline constexpr int SW_HIDE = 0;

// Why copying the player refuses, in the same words on every system: the OS's own words for
// these cases ("Text file busy", "Sharing violation") tell a user nothing about what to do.
inline constexpr const char* kPlayerStillRunningReason =
    "a player started from this folder is still running. Press Stop, then Play again.";
inline constexpr const char* kReadOnlyCopyReason =
    "the file is read-only, and Play does not replace a file that was protected. Remove its "
    "read-only mark (or delete it) to play from this folder.";

class Platform {
  public:
    virtual ~Platform() = default;

    // The folder that holds this program's executable; ends in a separator only at a root.
    virtual std::string ownDirectory() = 0;
    // The character that joins a folder and a name ("\" on Windows, "/" elsewhere).
    virtual char pathSeparator() const = 0;
    // Makes the drive (the volume) that holds `path` the current one.
    virtual void setCurrentDrive(const std::string& path) = 0;
    // Makes `path` the current directory.
    virtual void setCurrentDirectory(const std::string& path) = 0;
    // Copies `source` to `target` through a new file renamed into place, replacing a file
    // already there (a link by that name is replaced, never written through); refuses a
    // target that is read-only or that a running player was started from.
    virtual void copyFile(const std::string& source, const std::string& target) = 0;
    // Starts the program named by the first word of `commandText` (Windows command-line
    // rules, current directory searched first, never through a shell); returns its task id.
    virtual std::int64_t startProgram(const std::string& commandText, int windowStyle) = 0;
    // Whether the program that startProgram returned `taskId` for is still running.
    virtual bool programIsRunning(std::int64_t taskId) = 0;

    // Finds a top-level window by class and title (title compared without regard to case).
    virtual WindowHandle FindWindowA(const char* className, const char* windowName) = 0;
    // Continues a search: the next top-level window after `childAfter` that matches.
    virtual WindowHandle FindWindowExA(WindowHandle parent, WindowHandle childAfter,
                                       const char* className, const char* windowName) = 0;
    // Posts a message to a window; returns 0 when it could not be posted.
    virtual int PostMessageA(WindowHandle window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
    // The file name (no folder) of the program whose process owns `window`; "" when unknown.
    virtual std::string windowProgramFileName(WindowHandle window) = 0;

    // Shows a modal message box; returns the button pressed (IDOK for OK).
    virtual int messageBox(const std::string& prompt, int style, const std::string& title) = 0;
    // Ends the program at once.
    virtual void endProgram() = 0;
};

// The parts of the platform that belong to the user interface: the window layer supplies them.
struct UserInterfaceHooks {
    std::function<int(const std::string& prompt, int style, const std::string& title)> messageBox;
    std::function<void()> endProgram;
};

// The backend of the OS this program was built for; message boxes and the end of the program
// are the hooks' to carry out. Throws std::invalid_argument when a hook is missing.
std::unique_ptr<Platform> makeSystemPlatform(UserInterfaceHooks hooks);

// Throws std::invalid_argument unless both hooks are set; every backend checks with it.
void requireHooks(const UserInterfaceHooks& hooks);

}  // namespace corvalen::platform
