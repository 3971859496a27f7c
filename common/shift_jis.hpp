#pragma once

// Shift-JIS (code page 932, with the vendor extensions Japanese Windows writes) to UTF-8, by
// each system's own converter: posix/ or win32/shift_jis.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvalen {

// The bytes as UTF-8 when they are valid Shift-JIS, else nothing.
std::optional<std::string> shiftJisToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace corvalen
