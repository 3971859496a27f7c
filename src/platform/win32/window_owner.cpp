#include <string>

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform::win32 {

std::string windowProgramFileName(WindowHandle window) {
    DWORD processId = 0;
    if (window == 0 || GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId) == 0) {
        return "";
    }
    // The least access that still names the image: enough for another user's process too.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) return "";
    std::wstring image(MAX_PATH, L'\0');
    DWORD length = 0;
    while (true) {
        length = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process, 0, image.data(), &length)) break;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || image.size() > 32768) {
            length = 0;
            break;
        }
        image.resize(image.size() * 2);
    }
    CloseHandle(process);
    image.resize(length);
    return toUtf8(image.substr(image.find_last_of(L"\\/") + 1));
}

}  // namespace corvalen::platform::win32
