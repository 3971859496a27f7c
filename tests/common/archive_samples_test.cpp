// The archive reader on RAR archives the RAR program itself made, from libarchive's test suite
// (scripts/fetch-archive-samples.sh puts them in the folder CORVALEN_ARCHIVE_SAMPLES names):
// compressed RAR 4 with its filters and PPMd, solid RAR 5, encrypted ones, and the broken ones
// that suite keeps for its own faults, which must fail with a message and harm nothing.
// Debian 12's libarchive (3.6.2) keeps no solid RAR 4 archive: none of its RAR 4 archives,
// the multi-volume and split ones included, carries a solid mark in its main or file headers
// (libarchive itself refuses them). Solid RAR 4 is tried on sets of our writer marked solid
// (archive_test.cpp, archive_play_test.cpp and the window's tests).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive.hpp"

namespace corvalen {
namespace {

namespace fs = std::filesystem;

fs::path samples() {
    const char* folder = std::getenv("CORVALEN_ARCHIVE_SAMPLES");
    return folder ? fs::path(folder) : fs::path();
}

// Every member read whole; the first failure's text, or "".
std::string readEverything(const fs::path& archive, std::size_t& members) {
    try {
        ArchiveReader reader(archive, archive.filename().string());
        members = reader.members().size();
        for (const ArchiveMember& member : reader.members()) reader.read(member);
        // And in one pass, as the tooltips read a solid set.
        std::string failed;
        reader.readEach(
            [](const ArchiveMember&) { return true; },
            [&](const ArchiveMember&, std::span<const std::uint8_t>, const std::string& error) {
                if (failed.empty()) failed = error;
                return true;
            });
        return failed;
    } catch (const ArchiveError& error) {
        return error.what();
    }
}

TEST(ArchiveSamples, WhatTheRarProgramMadeIsReadAndWhatItLocked) {
    if (samples().empty()) GTEST_SKIP() << "CORVALEN_ARCHIVE_SAMPLES names no folder of samples";
    const struct {
        const char* file;
        const char* error;  // "": every member reads
    } cases[] = {
        {"test_read_format_rar.rar", ""},
        {"test_read_format_rar_binary_data.rar", ""},
        {"test_read_format_rar_compress_normal.rar", ""},
        {"test_read_format_rar_compress_best.rar", ""},
        {"test_read_format_rar_filter.rar", ""},
        // Larger than a song can be: refused before anything is unpacked.
        {"test_read_format_rar_multi_lzss_blocks.rar", "20 MiB unpacked, more than the 16 MiB"},
        {"test_read_format_rar_ppmd_lzss_conversion.rar", "231 MiB unpacked, more than the 16 MiB"},
        {"test_read_format_rar_unicode.rar", ""},
        {"test_read_format_rar_windows.rar", ""},
        {"test_read_format_rar5_compressed.rar", ""},
        {"test_read_format_rar5_solid.rar", ""},
        {"test_read_format_rar5_multiple_files_solid.rar", ""},
        {"test_read_format_rar5_stored.rar", ""},
        {"test_read_format_rar5_stored_manyfiles.rar", ""},
        {"test_read_format_rar5_win32.rar", ""},
        {"test_read_format_rar_encryption_data.rar", "is encrypted"},
        {"test_read_format_rar_encryption_header.rar", "is encrypted"},
        {"test_read_format_rar_encryption_partially.rar", "is encrypted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::size_t members = 0;
        const std::string error = readEverything(samples() / c.file, members);
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_GT(members, 0u);
        }
    }
    // The rest, the suite's broken and multi-volume archives among them: whatever they hold,
    // reading them ends with the bytes or a message, under the sanitizers too.
    std::size_t tried = 0;
    for (const auto& entry : fs::directory_iterator(samples())) {
        if (entry.path().extension() != ".rar") continue;
        std::size_t members = 0;
        const std::string error = readEverything(entry.path(), members);
        if (!error.empty()) {
            EXPECT_EQ(error.rfind("cannot read '"), 0u) << error;
        }
        ++tried;
    }
    EXPECT_GT(tried, std::size(cases));
}

}  // namespace
}  // namespace corvalen
