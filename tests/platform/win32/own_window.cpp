#include "own_window.hpp"

#include <stdexcept>

#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"

namespace corvalen::testing::win32 {

OwnWindow::OwnWindow(const std::string& title) {
    // A plain static control class: its default handling of WM_CLOSE destroys the window.
    HWND window = CreateWindowExW(0, L"STATIC", corvalen::win32::toWide(title).c_str(), WS_POPUP, 0,
                                  0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) throw std::runtime_error("could not create a window titled " + title);
    handle_ = reinterpret_cast<platform::WindowHandle>(window);
}

OwnWindow::~OwnWindow() {
    HWND window = reinterpret_cast<HWND>(handle_);
    if (IsWindow(window)) DestroyWindow(window);
}

bool OwnWindow::survivesPostedMessages() const {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return IsWindow(reinterpret_cast<HWND>(handle_)) != FALSE;
}

}  // namespace corvalen::testing::win32
