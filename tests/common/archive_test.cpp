// The archive reader on archives made here: ZIP and 7z by Debian's tools, RAR 4 by our stored
// writer; names as data, and every kind of bad archive refused with a message that names the
// archive, the member and why.

#include "archive.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive_backend.hpp"
#include "temp_folder.hpp"
#include "test_archives.hpp"
#ifdef _WIN32
#include "long_folder.hpp"
#endif

namespace corvalen {
namespace {

using testing::nativePath;
using testing::RarMember;
using testing::rarMember;
using testing::TempFolder;

std::vector<std::uint8_t> song(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) b = std::uint8_t((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

// A Windows build whose unarr could not be built reads RAR 4 and ZIP through libarchive,
// which decodes names without a Unicode mark in the system's code page, takes a stored RAR
// member whose bytes fail its checksum as whole, and names no member when an archive is cut
// short. The cases that rest on unarr and our own header reading are left out there.
#ifdef CORVALEN_ARCHIVES_WITH_UNARR
constexpr bool kRar4AndZipByUnarr = true;
#else
constexpr bool kRar4AndZipByUnarr = false;
#endif

// Which reader of RAR 4 and ZIP a case holds for.
enum class Reader { Any, Unarr, Libarchive };

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(nativePath(path).parent_path());
    std::ofstream(nativePath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "(no error)";
}

// The same two songs, one in a folder, through each kind of archive, read back whole.
TEST(Archives, EachKindListsAndReadsItsSongs) {
    TempFolder temp;
    const auto first = song(66048, 1), second = song(70000, 2);
    const std::string loose = temp.makeFolder("loose");
    writeBytes(loose + "/Disc 2/03 Title.spc", first);
    writeBytes(loose + "/a.spc", second);
    const std::vector<std::string> names = {"Disc 2/03 Title.spc", "a.spc"};
    testing::packFiles("bsdtar", loose, temp / "Set.zip", names);
    testing::packFiles("7z", loose, temp / "Set.7z", names);
    testing::packFiles("7z", loose, temp / "Solid.7z", names, {"-ms=on", "-m0=LZMA2"});
    writeBytes(temp / "Set.rsn", testing::storedRar({rarMember("Disc 2\\03 Title.spc", first),
                                                     rarMember("a.spc", second)}));
    // Marked solid as the RAR program marks it: the second member unpacked after the first.
    writeBytes(temp / "Solid.rsn", testing::storedRar({rarMember("Disc 2\\03 Title.spc", first),
                                                       rarMember("a.spc", second)},
                                                      {.solid = true}));
    // Told by its first bytes, not its name: an RSN that is really a ZIP opens as one.
    std::filesystem::copy_file(nativePath(temp / "Set.zip"), nativePath(temp / "Zip inside.rsn"));
    const struct {
        const char* file;
        ArchiveKind kind;
    } cases[] = {{"Set.zip", ArchiveKind::Zip},       {"Set.7z", ArchiveKind::SevenZip},
                 {"Solid.7z", ArchiveKind::SevenZip}, {"Set.rsn", ArchiveKind::Rar},
                 {"Solid.rsn", ArchiveKind::Rar},     {"Zip inside.rsn", ArchiveKind::Zip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Without unarr a solid RAR 4 is refused (BadArchivesFailClearly).
        if (std::string(c.file) == "Solid.rsn" && !kRar4AndZipByUnarr) continue;
        ASSERT_EQ(archiveKindOfFile(nativePath(temp / c.file)), c.kind);
        ArchiveReader reader(nativePath(temp / c.file), c.file);
        std::vector<std::string> listed;
        for (const ArchiveMember& member : reader.members()) listed.push_back(member.name);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, names);
        const ArchiveMember* member = reader.find("Disc 2/03 Title.spc");
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->size, first.size());
        EXPECT_EQ(reader.read(*member), first);
        EXPECT_EQ(reader.read(*reader.find("a.spc")), second);
        // One pass gives the same bytes as reading each alone.
        std::size_t taken = 0;
        reader.readEach([](const ArchiveMember&) { return true; },
                        [&](const ArchiveMember& m, std::span<const std::uint8_t> bytes,
                            const std::string& error) {
                            EXPECT_EQ(error, "");
                            EXPECT_EQ(std::vector(bytes.begin(), bytes.end()),
                                      m.name == "a.spc" ? second : first);
                            ++taken;
                            return true;
                        });
        EXPECT_EQ(taken, 2u);
    }
}

// Names are data: whatever they hold, they are listed by their text and read from memory.
TEST(Archives, NamesAreDataListedByTheirText) {
    TempFolder temp;
    const struct {
        std::string stored;  // the name's bytes in the archive
        std::string listed;  // as UTF-8
        bool unarrOnly = false;
    } cases[] = {
        {"../x.spc", "../x.spc"},
        {"/etc/x.spc", "/etc/x.spc"},
        {"C:\\x.spc", "C:/x.spc"},  // RAR's own separator between folders
        {"bell\x07 and escape\x1B[2J.spc", "bell\x07 and escape\x1B[2J.spc"},
        {"\x83\x5E\x83\x43\x83\x67\x83\x8B.spc", "\u30BF\u30A4\u30C8\u30EB.spc",
         true},                                    // Shift-JIS
        {"caf\xE9.spc", "caf\u00E9.spc"},          // Latin-1
        {"\xE6\x9B\xB2.spc", "\u66F2.spc", true},  // UTF-8 as it is
    };
    std::vector<RarMember> members;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        members.push_back(rarMember(cases[i].stored, song(100 + i, std::uint8_t(i))));
    writeBytes(temp / "Names.rar", testing::storedRar(members));
    ArchiveReader reader(nativePath(temp / "Names.rar"), "Names.rar");
    ASSERT_EQ(reader.members().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].listed);
        if (cases[i].unarrOnly && !kRar4AndZipByUnarr) continue;
        EXPECT_EQ(reader.members()[i].name, cases[i].listed);
        EXPECT_EQ(reader.read(reader.members()[i]), members[i].data);
    }
}

// Every bad archive fails with the archive's name, the member's where there is one, and why.
TEST(Archives, BadArchivesFailClearly) {
    TempFolder temp;
    const std::vector<RarMember> good = {rarMember("first.spc", song(5000, 1)),
                                         rarMember("last.spc", song(5000, 2))};
    const std::vector<std::uint8_t> rar = testing::storedRar(good);
    const std::size_t lastData = testing::storedRarDataOffsets(good)[1];

    auto corrupt = rar;
    corrupt[lastData + 100] ^= 0x55;
    writeBytes(temp / "corrupt.rsn", corrupt);
    writeBytes(temp / "truncated.rsn",
               std::vector(rar.begin(), rar.begin() + std::ptrdiff_t(lastData) + 10));
    writeBytes(temp / "encrypted.rsn",
               testing::storedRar({rarMember("first.spc", song(5000, 1), {}, true)}));
    writeBytes(temp / "hidden names.rsn", testing::storedRar(good, {.encryptedHeaders = true}));
    // Declares 3 GiB unpacked in a few bytes: refused before anything is allocated for it.
    writeBytes(temp / "huge.rsn",
               testing::storedRar({rarMember("huge.spc", song(64, 3), 3ull * 1024 * 1024 * 1024)}));
    writeBytes(temp / "no archive.rsn", song(1000, 5));
    writeBytes(temp / "solid.rsn", testing::storedRar(good, {.solid = true}));
    const std::string loose = temp.makeFolder("loose");
    writeBytes(loose + "/zeros.spc", std::vector<std::uint8_t>(20 * 1024 * 1024, 0));
    testing::packFiles("bsdtar", loose, temp / "bomb.zip", {"zeros.spc"});
    writeBytes(loose + "/a.spc", song(5000, 4));
    testing::packFiles("7z", loose, temp / "secret.7z", {"a.spc"}, {"-pSECRET"});
    testing::packFiles("bsdtar", loose, temp / "secret.zip", {"a.spc"},
                       {"--options", "zip:encryption=zipcrypt", "--passphrase", "SECRET"});
    testing::packFiles("bsdtar", loose, temp / "whole.zip", {"a.spc"});
    const auto bytesOf = [&](const std::string& name) {
        std::ifstream in(nativePath(temp / name), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    const auto zip = bytesOf("whole.zip");
    writeBytes(temp / "truncated.zip", std::vector(zip.begin(), zip.end() - 30));
    // Stored, so that one changed byte of the member is still read: its checksum must fail.
    // A 7z member's bytes follow the 32 of the signature header; a ZIP member's follow its
    // local header (30 bytes and the name).
    testing::packFiles("7z", loose, temp / "stored.7z", {"a.spc"}, {"-m0=Copy"});
    auto sevenZip = bytesOf("stored.7z");
    sevenZip[32 + 100] ^= 0x55;
    writeBytes(temp / "corrupt.7z", sevenZip);
    testing::packFiles("bsdtar", loose, temp / "stored.zip", {"a.spc"},
                       {"--options", "zip:compression=store"});
    auto storedZip = bytesOf("stored.zip");
    storedZip[30 + 5 + 100] ^= 0x55;
    writeBytes(temp / "corrupt.zip", storedZip);

    const struct {
        const char* file;
        const char* member;  // empty: the archive itself fails to open
        const char* why;
        Reader only = Reader::Any;
    } cases[] = {
        {"corrupt.rsn", "last.spc", "checksum (CRC)", Reader::Unarr},
        {"truncated.rsn", "last.spc", "cut short", Reader::Unarr},
        {"encrypted.rsn", "first.spc", "is encrypted"},
        {"hidden names.rsn", "", "is encrypted", Reader::Unarr},
        // libarchive's own words would name neither the archive nor what can be read.
        {"solid.rsn", "",
         "it is a solid RAR 4 archive, which this build of Corvalen cannot read (it reads RAR 4 "
         "archives that are not solid, RAR 5, 7z and ZIP)",
         Reader::Libarchive},
        {"huge.rsn", "huge.spc", "3072 MiB unpacked, more than the 16 MiB"},
        {"bomb.zip", "zeros.spc", "20 MiB unpacked, more than the 16 MiB"},
        {"secret.7z", "a.spc", "is encrypted"},
        {"corrupt.7z", "a.spc", "is damaged"},
        {"corrupt.zip", "a.spc", "checksum (CRC)"},
        {"secret.zip", "a.spc", "is encrypted"},
        {"truncated.zip", "", "cut short", Reader::Unarr},
        {"no archive.rsn", "", "no RAR, 7z or ZIP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.only == (kRar4AndZipByUnarr ? Reader::Libarchive : Reader::Unarr)) continue;
        const std::string error = errorOf([&] {
            ArchiveReader reader(nativePath(temp / c.file), c.file);
            const ArchiveMember* member = reader.find(c.member);
            ASSERT_NE(member, nullptr) << "the archive opened, but holds no " << c.member;
            reader.read(*member);
        });
        EXPECT_NE(error.find(std::string("'") + c.file + "'"), std::string::npos) << error;
        if (*c.member) {
            EXPECT_NE(error.find(std::string("'") + c.member + "'"), std::string::npos) << error;
        }
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // Said once: what failed, then why.
        EXPECT_EQ(error.rfind("cannot read '"), 0u) << error;
    }
}

// What a build without unarr (the Windows one here) does with RAR 4, tried here through
// libarchive on every build: sets that are not solid are read, and so is one marked solid
// whose only member needs nothing before it; a solid set is refused by name with what can be
// read, not in libarchive's own words.
TEST(Archives, LibarchiveReadsRar4SetsThatAreNotSolidAndSaysWhyNotTheOthers) {
    TempFolder temp;
    const std::vector<RarMember> two = {rarMember("first.spc", song(5000, 1)),
                                        rarMember("last.spc", song(5000, 2))};
    const struct {
        const char* file;
        std::vector<RarMember> members;
        bool solid;
        bool read;
    } cases[] = {
        {"plain.rsn", two, false, true},
        {"one solid.rsn", {two[0]}, true, true},
        {"solid.rsn", two, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeBytes(temp / c.file, testing::storedRar(c.members, {.solid = c.solid}));
        const ArchiveFailure fail = [&c](const std::string& why) {
            return ArchiveError(std::string("cannot read '") + c.file + "': " + why, why);
        };
        const std::string error = errorOf([&] {
            const std::unique_ptr<ArchiveBackend> backend =
                openWithLibarchive(nativePath(temp / c.file), ArchiveKind::Rar, fail);
            ASSERT_EQ(backend->members.size(), c.members.size());
            std::vector<std::uint8_t> bytes;
            EXPECT_EQ(backend->unpack(c.members.size() - 1, bytes), "");
            EXPECT_EQ(bytes, c.members.back().data);
        });
        if (c.read) {
            EXPECT_EQ(error, "(no error)");
        } else {
            EXPECT_EQ(error,
                      "cannot read 'solid.rsn': it is a solid RAR 4 archive, which this build of "
                      "Corvalen cannot read (it reads RAR 4 archives that are not solid, RAR 5, "
                      "7z and ZIP)");
        }
    }
}

// An archive inside an archive is a member like any other, not entered; tens of thousands of
// members are listed and the last one read.
TEST(Archives, InnerArchivesAndManyMembers) {
    TempFolder temp;
    std::vector<RarMember> many;
    for (int i = 0; i < 30000; ++i)
        many.push_back(rarMember("song " + std::to_string(i) + ".spc", song(16, std::uint8_t(i))));
    writeBytes(temp / "many.rsn", testing::storedRar(many));
    ArchiveReader reader(nativePath(temp / "many.rsn"), "many.rsn");
    ASSERT_EQ(reader.members().size(), many.size());
    EXPECT_EQ(reader.read(*reader.find("song 29999.spc")), many.back().data);

    const std::string loose = temp.makeFolder("loose");
    std::filesystem::copy_file(nativePath(temp / "many.rsn"), nativePath(loose + "/inner.rsn"));
    testing::packFiles("bsdtar", loose, temp / "outer.zip", {"inner.rsn"});
    ArchiveReader outer(nativePath(temp / "outer.zip"), "outer.zip");
    ASSERT_EQ(outer.members().size(), 1u);
    EXPECT_EQ(outer.members()[0].name, "inner.rsn");
    EXPECT_EQ(outer.find("inner.rsn/song 0.spc"), nullptr);
}

// A path is taken as a file when one exists by that name; else its longest leading part that
// is an archive (by its first bytes) holds the rest.
TEST(Archives, PathsLeadThroughArchives) {
    TempFolder temp;
    writeBytes(temp / "Set.rsn", testing::storedRar({rarMember("a.spc", song(10, 1))}));
    writeBytes(temp / "no archive.zip", song(100, 2));
    std::filesystem::create_directories(nativePath(temp / "folder.zip/Disc 2"));
    writeBytes(temp / "folder.zip/Disc 2/b.spc", song(10, 3));
    std::filesystem::create_directories(nativePath(temp / "deeper"));
    std::filesystem::copy_file(nativePath(temp / "Set.rsn"), nativePath(temp / "deeper/In.rsn"));
    const struct {
        std::string given;
        std::string archive;  // empty: no archive path
        std::string member;
    } cases[] = {
        {"Set.rsn/a.spc", "Set.rsn", "a.spc"},
        {"Set.rsn/Disc 2/03 Title.spc", "Set.rsn", "Disc 2/03 Title.spc"},
        {"deeper/In.rsn/x/y.spc", "deeper/In.rsn", "x/y.spc"},
        {"Set.rsn//etc/x.spc", "Set.rsn", "/etc/x.spc"},
        {"Set.rsn/../x.spc", "Set.rsn", "../x.spc"},
        {"Set.rsn", "", ""},                  // the archive itself is a file
        {"Set.rsn/", "", ""},                 // no member named
        {"folder.zip/Disc 2/b.spc", "", ""},  // a real file by that name
        {"no archive.zip/a.spc", "", ""},     // a name alone makes no archive
        {"missing.rsn/a.spc", "", ""},
#ifdef _WIN32
        // Windows joins paths with '\\': inside the archive that is '/' too.
        {"Set.rsn\\Disc 2\\03 Title.spc", "Set.rsn", "Disc 2/03 Title.spc"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto split = splitArchivePath(nativePath(temp / c.given));
        if (c.archive.empty()) {
            EXPECT_FALSE(split.has_value());
            continue;
        }
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->archive, nativePath(temp / c.archive));
        EXPECT_EQ(split->member, c.member);
    }
}

#ifdef _WIN32
// A set as deep in folders as any song, past the 260 characters of Windows' plain file calls
// and under a name outside the ANSI code page, is told, listed, read and named through. (Wine
// takes such paths even in their plain form: there this shows that they work, not that the
// long form is what makes them work on Windows.)
TEST(Archives, ASetPastWindowsPathLimitOpens) {
    TempFolder temp;
    const testing::win32::LongFolder deep(temp.path());
    const auto tone = song(3000, 7);
    const std::vector<std::uint8_t> rar = testing::storedRar({rarMember("Disc 2\\a.spc", tone)});
    deep.writeFile("Sammlung \u66F2.rsn", std::string(rar.begin(), rar.end()));
    const std::string archive = deep / "Sammlung \u66F2.rsn";
    ASSERT_GT(archive.size(), 260u);
    EXPECT_EQ(archiveKindOfFile(pathFromUtf8(archive)), ArchiveKind::Rar);
    ArchiveReader reader(pathFromUtf8(archive), "Sammlung \u66F2.rsn");
    ASSERT_EQ(reader.members().size(), 1u);
    EXPECT_EQ(reader.read(reader.members()[0]), tone);
    const auto split = splitArchivePath(pathFromUtf8(archive + "/Disc 2/a.spc"));
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->member, "Disc 2/a.spc");
}
#endif

}  // namespace
}  // namespace corvalen
