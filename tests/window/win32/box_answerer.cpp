/*
 * Watches for this process's message boxes from a second thread, since the thread that shows one
 * is held inside it until it is answered. About every 20 ms the loop looks for a visible box,
 * notes its title, text, icon and overhang under the mutex, then posts the OK press. Construction
 * starts the watch and destruction ends it; the notes can be read in between.
 */
#include "box_answerer.hpp"

#include <chrono>

#include "platform/platform.hpp"
#include "window/win32/user32.hpp"

namespace corvalen::testing::win32 {

namespace {

// The class user32 gives its message boxes.
constexpr wchar_t kBoxClass[] = L"#32770";
// The box's text sits in a static control of this number.
constexpr int kBoxTextId = 0xFFFF;

std::string windowText(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return window::win32::toUtf8(text);
}

// Returning FALSE ends the enumeration at the first match; with no match the caller's handle stays
// null.
BOOL CALLBACK findOwnBox(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (process != GetCurrentProcessId() || std::wstring(className) != kBoxClass ||
        !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK findIcon(HWND child, LPARAM found) {
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    if (_wcsicmp(className, L"Static") != 0 ||
        (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
        return TRUE;
    *reinterpret_cast<HICON*>(found) =
        reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    return FALSE;
}

int overhang(HWND box) {
    RECT frame{};
    GetWindowRect(box, &frame);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // A right edge at 1950 on a screen 1920 wide gives 30.
    return frame.right > screen ? frame.right - screen : 0;
}

std::string boxIcon(HWND box) {
    HICON icon = nullptr;
    EnumChildWindows(box, findIcon, reinterpret_cast<LPARAM>(&icon));
    return systemIconName(icon);
}

}  // namespace

std::string systemIconName(void* handle) {
    if (handle == nullptr) return "";
    const std::pair<const wchar_t*, const char*> icons[] = {{IDI_INFORMATION, "information"},
                                                            {IDI_ERROR, "error"},
                                                            {IDI_WARNING, "warning"},
                                                            {IDI_QUESTION, "question"}};
    // Loading a system icon again yields the same shared handle, so comparing handles is enough
    // and none needs destroying.
    for (const auto& [id, name] : icons) {
        if (LoadIconW(nullptr, id) == handle) return name;
    }
    return "another";
}

// The thread is declared last in the class, so the flag, mutex and list exist before it runs.
BoxAnswerer::BoxAnswerer() : thread_([this] { run(); }) {}

BoxAnswerer::~BoxAnswerer() {
    stop_ = true;
    thread_.join();
}

std::vector<AnsweredBox> BoxAnswerer::answered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answered_;
}

void BoxAnswerer::run() {
    HWND last = nullptr;
    while (!stop_) {
        HWND box = nullptr;
        EnumWindows(findOwnBox, reinterpret_cast<LPARAM>(&box));
        // A box still closing since the last round is not answered twice.
        if (box != nullptr && box != last) {
            {
                // Noted before OK is posted, so the entry is there once the box call returns.
                std::lock_guard<std::mutex> lock(mutex_);
                answered_.push_back({windowText(box), windowText(GetDlgItem(box, kBoxTextId)),
                                     boxIcon(box), overhang(box)});
            }
            // OK, as the user presses it.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(platform::IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, platform::IDOK)));
            last = box;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace corvalen::testing::win32
