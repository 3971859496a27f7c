#pragma once

// Reading a piece of a file at a place, for the readers that look only at a file's headers.

#include <cstdint>
#include <fstream>
#include <vector>

namespace corvalen {

// Up to `size` bytes from `offset`; fewer where the file ends.
inline std::vector<std::uint8_t> readAt(std::ifstream& file, std::uint64_t offset,
                                        std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    file.clear();
    file.seekg(std::streamoff(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    bytes.resize(file ? size : std::size_t(file.gcount()));
    return bytes;
}

}  // namespace corvalen
