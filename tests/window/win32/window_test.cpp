/*
 * Runs a real MainWindow inside the test process, which has no message loop of its own, so
 * messages move only while a test pumps them. The constructor builds the platform, open puts a
 * form on it, and press and typeCharacter build keyboard messages by hand, offer them to the
 * form's takeKeyboardMessage and dispatch what it declines. open must come before these and before
 * any control lookup, since they use form unchecked.
 */
#include "window_test.hpp"

#include <thread>

#include "window/win32/message_boxes.hpp"

namespace corvalen::testing::win32 {

Win32Window::Win32Window() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Real boxes; ending the program is only written down.
    platform::UserInterfaceHooks hooks = window::win32::windowsUserInterfaceHooks();
    hooks.endProgram = [this] { ended = true; };
    platform = platform::makeSystemPlatform(hooks);
}

Win32Window::~Win32Window() {
    form.reset();
    // Start-up made the program's folder current; the test folder is free to go.
}

void Win32Window::open(const std::optional<std::string>& song) {
    SetCurrentDirectoryW(window::win32::toWide(folder.path()).c_str());
    form = std::make_unique<window::win32::MainWindow>(*platform, song);
    form->show(SW_SHOWNORMAL);
    // press and typeCharacter aim at GetFocus(), so the focus has to settle before a test goes on.
    EXPECT_TRUE(pumpUntil([this] { return GetFocus() == control("Command1"); }));
}

void Win32Window::pumpOnce() {
    MSG message{};
    bool handled = false;
    // A null window handle takes messages for every window of this thread, not just the form.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        handled = true;
        if (form && form->takeKeyboardMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Sleeping only after an empty pass keeps pumpUntil from spinning without slowing a busy
    // queue.
    if (!handled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Win32Window::press(unsigned key, bool alt) {
    MSG message{};
    message.hwnd = GetFocus();
    // With Alt, key is a character, as WM_SYSCHAR carries; without it, a virtual-key code.
    message.message = alt ? WM_SYSCHAR : WM_KEYDOWN;
    message.wParam = key;
    message.lParam = alt ? (1 << 29) : 0;  // the context bit: Alt is held
    if (!form->takeKeyboardMessage(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    pumpOnce();
}

void Win32Window::typeCharacter(wchar_t character) {
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_CHAR;
    message.wParam = character;
    // WM_CHAR is already translated, so TranslateMessage has no part here.
    if (!form->takeKeyboardMessage(message)) DispatchMessageW(&message);
    pumpOnce();
}

std::string Win32Window::nameOf(HWND handle) const {
    for (const window::ControlPlace& row : window::kFormControls) {
        if (form->control(row.name) == handle) return row.name;
    }
    return "(not a control of the window)";
}

std::string Win32Window::textOf(HWND handle) const {
    wchar_t text[1024] = {};
    GetWindowTextW(handle, text, 1024);
    return window::win32::toUtf8(text);
}

std::vector<std::string> Win32Window::listed(const char* name) const {
    std::vector<std::string> strings;
    HWND list = control(name);
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The length leaves out the closing null, which LB_GETTEXT writes over the string's own
        // terminator.
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        strings.push_back(window::win32::toUtf8(text));
    }
    return strings;
}

}  // namespace corvalen::testing::win32
