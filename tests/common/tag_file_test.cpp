// Reading a song's tags from disk as the file list's tooltip does: the same tags as from the
// whole file, and nothing, at once, for whatever is no SPC file.

#include "tag_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "little_endian.hpp"
#include "spc_layout.hpp"
#include "tagged_spc.hpp"
#include "temp_folder.hpp"

namespace corvalen {
namespace {

using testing::makeTaggedSpc;

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(TagFile, ReadsTheTagsTheWholeFileHolds) {
    auto claimingTooMuch = makeTaggedSpc({.title = "Header title", .extendedTitle = "Long"});
    // The chunk says it holds 4 GiB: only what the file has is read, and no more than a tag
    // can sensibly be.
    writeLittleEndian(claimingTooMuch, spc_layout::kExtendedTag + 4, 0xFFFFFFFF, 4);
    // A chunk of 10 MB: its title within the first 64 KiB, other items after it up to the
    // cap, and another title past it, which no reader takes.
    auto huge = makeTaggedSpc({.title = "Header title", .extendedTitle = "Within"});
    const std::vector<std::uint8_t> filler = {0x10, 1, 252, 0};  // an unknown text item
    while (huge.size() < spc_layout::kExtendedTag + 8 + kLargestExtendedTag) {
        huge.insert(huge.end(), filler.begin(), filler.end());
        huge.insert(huge.end(), 252, std::uint8_t{'x'});
    }
    const std::vector<std::uint8_t> lastTitle = {0x01, 1, 4, 0, 'L', 'a', 's', 't'};
    huge.insert(huge.end(), lastTitle.begin(), lastTitle.end());
    huge.resize(spc_layout::kExtendedTag + 10'000'000, 0);
    writeLittleEndian(huge, spc_layout::kExtendedTag + 4,
                      std::uint32_t(huge.size() - spc_layout::kExtendedTag - 8), 4);
    const struct {
        const char* label;
        std::vector<std::uint8_t> file;
        std::string title;
    } cases[] = {
        {"xid6 chunk of 10 MB", huge, "Within"},
        {"ID666 only",
         makeTaggedSpc({.title = "Title", .game = "Game", .artist = "Artist", .lengthSeconds = 95}),
         "Title"},
        {"xid6 title over the header's",
         makeTaggedSpc({.title = "Header title",
                        .extendedTitle = "A title longer than the "
                                         "header's thirty-two bytes"}),
         "A title longer than the header's thirty-two bytes"},
        {"Shift-JIS", makeTaggedSpc({.title = "\x83\x4E\x83\x8D\x83\x6D"}), "クロノ"},
        {"xid6 chunk claiming 4 GiB", claimingTooMuch, "Long"},
    };
    corvalen::testing::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write(folder / "song.spc", c.file);
        const std::optional<SongTags> tags = readSpcFileTags(folder / "song.spc");
        const SongTags whole = readSpcTags(c.file);
        ASSERT_TRUE(tags.has_value());
        EXPECT_EQ(tags->title, c.title);
        EXPECT_EQ(tags->title, whole.title);
        EXPECT_EQ(tags->game, whole.game);
        EXPECT_EQ(tags->artist, whole.artist);
        EXPECT_EQ(tags->lengthMs, whole.lengthMs);
    }
}

TEST(TagFile, GivesNothingAtOnceForWhatIsNoSpcFile) {
    corvalen::testing::TempFolder folder;
    std::vector<std::uint8_t> state(300000, 0);
    const std::string stateHeader = "ZSNES Save State File V0.6";
    std::copy(stateHeader.begin(), stateHeader.end(), state.begin());
    write(folder / "game.zst", state);
    auto cutShort = makeTaggedSpc({.title = "Cut"});
    cutShort.resize(spc_layout::kMinimumFileSize - 1);
    write(folder / "cut.spc", cutShort);
    write(folder / "empty.spc", {});
    std::filesystem::create_directory(folder / "folder.spc");
    // Opening a named pipe would wait for a writer that never comes.
    ASSERT_EQ(mkfifo((folder / "pipe.spc").c_str(), 0600), 0);
    for (const char* name :
         {"game.zst", "cut.spc", "empty.spc", "folder.spc", "pipe.spc", "missing.spc"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readSpcFileTags(folder / name).has_value());
    }
}

}  // namespace
}  // namespace corvalen
