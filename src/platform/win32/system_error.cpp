#include <string>

#include "win32_backend.hpp"
#include "windows_api.hpp"

namespace corvalen::platform::win32 {

namespace {

// Windows' sentence for an error code, in the user's language, without the line break
// FormatMessage ends it with.
std::string describeError(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
    std::wstring message(text, length);
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return toUtf8(message);
}

}  // namespace

PlatformError systemError(const std::string& operation, const std::string& path,
                          unsigned long error) {
    return PlatformError(operation, path, describeError(error));
}

}  // namespace corvalen::platform::win32
