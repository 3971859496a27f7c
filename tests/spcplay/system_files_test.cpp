// Opening a song by name on this system: only a regular file (also through a link) opens, and
// every other kind of file is refused with the reason in plain words.

#include "system_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.hpp"

namespace corvalen::spcplay {
namespace {

namespace fs = std::filesystem;

class SystemFiles : public ::testing::Test {
  protected:
    void TearDown() override {
        if (socket_ >= 0) close(socket_);
    }

    std::string file(const std::string& name) const { return folder_ / name; }

    // A listening Unix socket at `name`: a file that is neither regular, a pipe nor a device.
    void makeSocket(const std::string& name) {
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0) << std::strerror(errno);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = file(name);
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
    }

    corvalen::testing::TempFolder folder_;
    int socket_ = -1;
};

TEST_F(SystemFiles, OpensOnlyRegularFilesAndSaysWhatElseANameIs) {
    std::ofstream(file("song.spc")) << "song bytes";
    fs::create_symlink(file("song.spc"), file("link.spc"));
    fs::create_directory(file("folder.spc"));
    fs::create_directory_symlink(file("folder.spc"), file("folder-link.spc"));
    ASSERT_EQ(mkfifo(file("pipe.spc").c_str(), 0600), 0);
    makeSocket("socket.spc");

    const struct {
        std::string path;
        const char* whyNot;  // nullptr: opens
    } cases[] = {
        {file("song.spc"), nullptr},
        {file("link.spc"), nullptr},
        {file("folder.spc"), "it is a folder, not a regular file"},
        {file("folder-link.spc"), "it is a folder, not a regular file"},
        {file("pipe.spc"), "it is a named pipe (FIFO), not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {file("socket.spc"), "it is not a regular file"},
        {file("missing.spc"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string whyNot;
        std::FILE* opened = openRegularFile(c.path, whyNot);
        if (!c.whyNot) {
            ASSERT_NE(opened, nullptr) << whyNot;
            char bytes[32] = {};
            EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, opened)), "song bytes");
            std::fclose(opened);
        } else {
            EXPECT_EQ(opened, nullptr);
            if (opened) std::fclose(opened);
            EXPECT_EQ(whyNot, c.whyNot);
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay
