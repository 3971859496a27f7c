#include "shift_jis.hpp"

#include <windows.h>

#include <climits>

namespace corvalen {

// Code page 932 as Japanese Windows itself reads it, with the NEC and IBM extensions.
std::optional<std::string> shiftJisToUtf8(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > INT_MAX / 2) return std::nullopt;
    const auto* input = reinterpret_cast<const char*>(bytes.data());
    const int inputSize = int(bytes.size());
    // With MB_ERR_INVALID_CHARS a byte outside the code page fails the conversion instead of
    // becoming a stand-in character.
    const int wideSize =
        MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, input, inputSize, nullptr, 0);
    if (wideSize <= 0) return std::nullopt;
    std::wstring wide(std::size_t(wideSize), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, input, inputSize, wide.data(), wideSize);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::nullopt;
    std::string text(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace corvalen
