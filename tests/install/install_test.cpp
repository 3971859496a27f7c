// `cmake --install` of this very build into a fresh folder, as a package would lay it out: the
// programs and links, the desktop entry, software-centre entry and icons (through the
// validators a desktop uses), the file types (through the desktop's own type lookup), and the
// installed front end started through its link, finding the player beside its real self.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "temp_folder.hpp"
#include "tone_fixture.hpp"
#include "wait_for.hpp"
#include "xvfb_server.hpp"

namespace corvalen::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ToolRun {
    int status = -1;
    std::string output;
};

// Runs a tool to its end (at most `limit`) with extra variables; its output and errors
// together. A tool that can't be started fails the test: the test tools are part of the set-up.
ToolRun runTool(const std::vector<std::string>& argv,
                const std::map<std::string, std::string>& env = {},
                std::chrono::milliseconds limit = 60s) {
    ToolRun run;
    try {
        ChildProcess tool(
            {.argv = argv, .env = env, .output = Output::Capture, .errors = Output::Capture});
        const std::optional<int> status = tool.waitFor(limit);
        run.status = status.value_or(-1);
        run.output = tool.output() + tool.errorOutput();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << " (scripts/test.sh installs the test tools)";
    }
    return run;
}

// The width and height a PNG file's header gives, or nothing if it is no PNG.
std::optional<std::pair<unsigned, unsigned>> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    const auto big32 = [&](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return std::pair{big32(16), big32(20)};
}

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

std::string iconPath(int size) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    return "share/icons/hicolor/" + square + "/apps/" APP_ID ".png";
}

class InstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ToolRun install =
            runTool({CMAKE_PROGRAM, "--install", BUILD_DIR, "--prefix", prefix_.string()});
        ASSERT_EQ(install.status, 0) << install.output;
    }

    TempFolder root_;
    const fs::path prefix_ = fs::path(root_.path()) / "prefix";
};

TEST_F(InstallTest, LaysOutTheProgramsLinksAndDesktopFilesAndNothingElse) {
    // Every file and link installed, by its path inside the prefix; a link by where it points.
    std::map<std::string, std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator(prefix_)) {
        const std::string path = entry.path().lexically_relative(prefix_).string();
        if (entry.is_symlink())
            installed[path] = "-> " + fs::read_symlink(entry.path()).string();
        else if (!entry.is_directory())
            installed[path] = "file";
    }
    std::map<std::string, std::string> expected = {
        {"bin/corvalen", "-> ../lib/corvalen/corvalen"},
        {"bin/spcplay", "-> ../lib/corvalen/spcplay.exe"},
        {"lib/corvalen/corvalen", "file"},
        {"lib/corvalen/spcplay.exe", "file"},
        {"share/applications/" APP_ID ".desktop", "file"},
        {"share/metainfo/" APP_ID ".metainfo.xml", "file"},
        {"share/mime/packages/" APP_ID ".xml", "file"},
        {"share/doc/corvalen/copyright", "file"},
        {"share/doc/corvalen/changelog.gz", "file"},
        {"share/man/man1/corvalen.1.gz", "file"},
        {"share/man/man1/spcplay.1.gz", "file"},
    };
    for (const int size : kIconSizes) expected[iconPath(size)] = "file";
    EXPECT_EQ(installed, expected);

    for (const char* program : {"lib/corvalen/corvalen", "lib/corvalen/spcplay.exe"}) {
        const fs::perms perms = fs::status(prefix_ / program).permissions();
        EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << program;
    }
    for (const int size : kIconSizes) {
        const auto found = pngSize(readFile((prefix_ / iconPath(size)).string()));
        EXPECT_EQ(found, (std::pair{static_cast<unsigned>(size), static_cast<unsigned>(size)}))
            << iconPath(size);
    }
}

TEST_F(InstallTest, DesktopEntryAndSoftwareCentreEntryPassTheirValidators) {
    const std::vector<std::vector<std::string>> checks = {
        {"desktop-file-validate", (prefix_ / "share/applications/" APP_ID ".desktop").string()},
        {"appstreamcli", "validate", "--no-net",
         (prefix_ / "share/metainfo/" APP_ID ".metainfo.xml").string()},
    };
    for (const auto& check : checks) {
        const ToolRun run = runTool(check);
        EXPECT_EQ(run.status, 0) << check.front() << ":\n" << run.output;
    }
}

// A PKCS#7 certificate bundle with no certificates, in DER: what "*.spc" names on the systems
// that sign programs. It has no magic of its own; only its name tells the desktop what it is.
const std::string kCertificateBundle(
    "\x30\x23\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02\xa0\x16\x30\x14\x02\x01\x01\x31\x00"
    "\x30\x0b\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x01\x31\x00",
    37);

struct TypeCase {
    const char* name;
    std::string bytes;
    const char* type;
};

TEST_F(InstallTest, TheDesktopTellsSongsAndSaveStatesFromCertificatesAndArchives) {
    const fs::path mime = prefix_ / "share/mime";
    const ToolRun update = runTool({"update-mime-database", mime.string()});
    ASSERT_EQ(update.status, 0) << update.output;

    const std::string song =
        std::string("SNES-SPC700 Sound File Data v0.30\x1a\x1a", 35) + std::string(300, '\0');
    const std::string state = "ZSNES Save State File V0.6\x1a\x3c" + std::string(300, '\0');
    const std::string zstandard("\x28\xb5\x2f\xfd\x00\x48\x01\x00\x00", 9);
    const std::string rar = std::string("Rar!\x1a\x07\x00", 7) + std::string(300, '\0');
    const TypeCase cases[] = {
        {"song.spc", song, "audio/x-spc"},
        {"SONG.SPC", song, "audio/x-spc"},
        {"song without a name ending", song, "audio/x-spc"},
        {"bundle.spc", kCertificateBundle, "application/x-pkcs7-certificates"},
        {"state.zst", state, "application/x-zsnes-save-state"},
        {"state.zs1", state, "application/x-zsnes-save-state"},
        {"state.zs9", state, "application/x-zsnes-save-state"},
        {"state without a name ending", state, "application/x-zsnes-save-state"},
        {"compressed.zst", zstandard, "application/zstd"},
        // A set of songs is a RAR under its own name; a RAR by its own name stays one.
        {"Game.rsn", rar, "application/x-rsn"},
        {"GAME.RSN", rar, "application/x-rsn"},
        {"Game.rar", rar, "application/vnd.rar"},
    };
    const fs::path files = fs::path(root_.path()) / "files";
    fs::create_directories(files);
    // The installed types beside the system's own, as a desktop sees them after installing the
    // package, and nothing from the user's own settings.
    const std::map<std::string, std::string> desktop = {
        {"XDG_DATA_DIRS", (prefix_ / "share").string() + ":/usr/share"},
        {"XDG_DATA_HOME", (fs::path(root_.path()) / "data-home").string()},
        {"GIO_USE_VFS", "local"},
    };
    for (const TypeCase& file : cases) {
        SCOPED_TRACE(file.name);
        const fs::path path = files / file.name;
        writeFile(path.string(), file.bytes);
        const ToolRun info =
            runTool({"gio", "info", "--attributes=standard::content-type", path.string()}, desktop);
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find(std::string("standard::content-type: ") + file.type + "\n"),
                  std::string::npos)
            << info.output;
    }
}

// The processes running the program file `path` that have not ended.
std::size_t runningCopiesOf(const fs::path& path) {
    std::size_t running = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code error;
        if (fs::read_symlink(entry.path() / "exe", error) != path) continue;
        const std::string stat = readFile((entry.path() / "stat").string());
        const auto close = stat.rfind(')');
        if (close != std::string::npos && stat.compare(close, 3, ") Z") != 0) ++running;
    }
    return running;
}

// Types keys into the window titled "Corvalen v0.3" on `display`, once it shows.
bool typeIntoWindow(const std::string& display, const std::string& keys) {
    return runTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Corvalen v0\\.3$",
                    "windowactivate", "--sync", "key", "--clearmodifiers", keys},
                   {{"DISPLAY", display}}, 30s)
               .status == 0;
}

TEST_F(InstallTest, TheInstalledFrontEndStartedThroughItsLinkPlaysWithThePlayerBesideIt) {
    XvfbServer server;
    WindowManager windowManager(server.display());
    const fs::path music = fs::path(root_.path()) / "music";
    const fs::path album = music / "album";
    fs::create_directories(album);
    spcplay::fixtures::writeFile((album / "tone.spc").string(), spcplay::fixtures::makeToneSpc());

    ChildProcess corvalen({.argv = {(prefix_ / "bin/corvalen").string(), "album/tone.spc"},
                           .folder = music.string(),
                           .env = {{"DISPLAY", server.display()},
                                   {"QT_QPA_PLATFORM", "xcb"},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"SPCPLAY_NO_DIALOG", "1"}}});
    // The song given is selected: Play copies the installed player into its folder and
    // starts the copy there.
    ASSERT_TRUE(typeIntoWindow(server.display(), "alt+p")) << "the window never showed";
    const fs::path copy = album / "xxxx.exe";
    ASSERT_TRUE(waitFor([&] { return runningCopiesOf(copy) == 1; }, 20s))
        << "the player was never started";
    EXPECT_EQ(readFile(copy.string()), readFile((prefix_ / "lib/corvalen/spcplay.exe").string()));

    ASSERT_TRUE(typeIntoWindow(server.display(), "alt+s"));
    EXPECT_TRUE(waitFor([&] { return runningCopiesOf(copy) == 0; }, 20s))
        << "Stop did not end the player";
    // Exit ends the program on the key's press: xdotool may then find the window gone before
    // it has let go of the keys, and say so. Whether Corvalen ended is what tells.
    typeIntoWindow(server.display(), "alt+x");
    EXPECT_EQ(corvalen.waitFor(20s), 0);
}

}  // namespace
}  // namespace corvalen::testing
