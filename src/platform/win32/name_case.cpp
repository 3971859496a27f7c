#include "platform/name_case.hpp"

#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform {

std::string lowerCaseName(std::string_view name) {
    using corvalen::win32::toUtf8;
    using corvalen::win32::toWide;
    std::wstring wide = toWide(std::string(name));
    if (wide.empty()) return {};
    // The invariant locale's mapping: the same for every user, whatever their language (no
    // Turkish dotless i, for one).
    const int length =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(),
                      static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0) return std::string(name);
    std::wstring lowered(static_cast<std::size_t>(length), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(),
                  static_cast<int>(wide.size()), lowered.data(), length, nullptr, nullptr, 0);
    return toUtf8(lowered);
}

}  // namespace corvalen::platform
