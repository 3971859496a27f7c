#include <string>

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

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
    // Some sentences name the file with an insert ("%1 is not a valid Win32 application");
    // inserts are not expanded by FormatMessage here, as it could read past the arguments
    // given, so the one insert file errors use is filled in with the path.
    std::string reason = describeError(error);
    const std::size_t insert = reason.find("%1");
    if (insert != std::string::npos) reason.replace(insert, 2, path.empty() ? "the file" : path);
    return PlatformError(operation, path, reason);
}

}  // namespace corvalen::platform::win32
