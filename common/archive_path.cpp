#include <algorithm>
#include <system_error>
#include <type_traits>

#include "archive.hpp"

namespace corvalen {
namespace {

using NativeString = std::filesystem::path::string_type;

// The characters that end a folder's name in the part of a path outside the archive: '/'
// everywhere, and '\' too where the system takes it as one.
bool isSeparator(std::filesystem::path::value_type c) {
    return c == '/' || (std::filesystem::path::preferred_separator == '\\' && c == '\\');
}

// The member part as UTF-8: on Linux a path's bytes are kept as they are; Windows' UTF-16
// is converted, and its '\' between folders (as paths joined there have it) becomes the '/'
// members are named with.
template <typename Text>
std::string memberText(const Text& rest) {
    if constexpr (std::is_same_v<typename Text::value_type, char>) {
        return rest;
    } else {
        const std::u8string utf8 = std::filesystem::path(rest).u8string();
        std::string text(utf8.begin(), utf8.end());
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
}

}  // namespace

std::optional<ArchivePath> splitArchivePath(const std::filesystem::path& path) {
    // A file or folder that exists by the whole name is that file, whatever its name holds.
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (std::filesystem::exists(status)) return std::nullopt;
    const NativeString& whole = path.native();
    for (std::size_t end = whole.size(); end-- > 1;) {
        if (!isSeparator(whole[end]) || end + 1 == whole.size()) continue;
        const std::filesystem::path candidate(whole.substr(0, end));
        if (!archiveKindOfFile(candidate)) continue;
        return ArchivePath{candidate, memberText(whole.substr(end + 1))};
    }
    return std::nullopt;
}

namespace {

template <typename Path>
Path pathFrom(std::string_view utf8) {
    if constexpr (std::is_same_v<typename Path::value_type, char>) {
        // Linux names are bytes: kept as they are, valid UTF-8 or not.
        return Path(std::string(utf8));
    } else {
        return Path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    }
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return pathFrom<std::filesystem::path>(utf8);
}

}  // namespace corvalen
