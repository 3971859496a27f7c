#pragma once

// Little-endian reads and writes on byte buffers, as both file formats store their numbers.
// Callers check the bounds first.

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvalen {

// The `count`-byte little-endian number at `offset` (count at most 4).
inline std::uint32_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[offset + i];
    return value;
}

// Stores the low `count` bytes of `value` at `offset`, least significant first.
inline void writeLittleEndian(std::span<std::uint8_t> bytes, std::size_t offset,
                              std::uint32_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

}  // namespace corvalen
