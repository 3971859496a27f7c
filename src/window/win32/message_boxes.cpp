#include "message_boxes.hpp"

#include "box_text.hpp"
#include "launch/player_launch.hpp"
#include "user32.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window::win32 {

namespace {

// The box belongs to the window the user is working in, so that it stays in front of it and
// that window waits for the answer.
int showModal(const std::string& prompt, UINT style, const std::string& title) {
    // The box wraps at blanks, but would grow past the screen's edge for a long path.
    const std::wstring text = toWide(breakLongWords(prompt, kBoxLineWidth));
    const std::wstring caption = toWide(title.empty() ? launch::kApplicationTitle : title);
    // Without a window (at start-up) the box still keeps the program's windows waiting.
    HWND owner = GetActiveWindow();
    return MessageBoxW(owner, text.c_str(), caption.c_str(),
                       owner != nullptr ? style : style | MB_TASKMODAL);
}

}  // namespace

int showMessageBox(const std::string& prompt, int style, const std::string& title) {
    return showModal(prompt, static_cast<UINT>(style), title);
}

void showPlatformError(const platform::PlatformError& error) {
    showModal(failureText(error.operation(), error.path(), error.reason()), MB_ICONERROR, {});
}

bool runHandling(const std::function<void()>& handling) {
    return runReporting(handling, showPlatformError);
}

platform::UserInterfaceHooks windowsUserInterfaceHooks() {
    return {
        .messageBox = showMessageBox,
        // Leaving the message loop lets the program's entry return and every object end in
        // order.
        .endProgram = [] { PostQuitMessage(0); },
    };
}

}  // namespace corvalen::window::win32
