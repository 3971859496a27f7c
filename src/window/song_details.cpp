#include "window/song_details.hpp"

#include <optional>
#include <utility>

#include "platform/file_system.hpp"
#include "tag_file.hpp"
#include "tag_text.hpp"
#include "window/archive_song_tags.hpp"

namespace corvalen::window {

namespace {

// Minutes and seconds within the hour: always two digits.
std::string twoDigits(std::uint64_t value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string playTime(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    const std::uint64_t minutes = seconds / 60 % 60;
    if (seconds < 3600) return std::to_string(minutes) + ":" + twoDigits(seconds % 60);
    return std::to_string(seconds / 3600) + ":" + twoDigits(minutes) + ":" +
           twoDigits(seconds % 60);
}

std::vector<std::string> songDetailLines(const std::filesystem::path& file,
                                         const std::string& shownName) {
    std::vector<std::string> lines{showControlCharacters(shownName)};
    std::optional<SongTags> tags = readSpcFileTags(platform::systemPath(file));
    if (!tags) tags = archiveSongTags(file);
    if (!tags) return lines;
    const std::pair<const char*, const std::string&> texts[] = {
        {"Title", tags->title}, {"Game", tags->game}, {"Artist", tags->artist}};
    for (const auto& [label, text] : texts) {
        if (!text.empty()) lines.push_back(std::string(label) + ": " + showControlCharacters(text));
    }
    if (tags->lengthMs > 0) lines.push_back("Length: " + playTime(tags->lengthMs));
    return lines;
}

}  // namespace corvalen::window
