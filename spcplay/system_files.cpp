#include "system_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "player_error.hpp"

namespace corvalen::spcplay {
namespace {

using namespace system_detail;

// Tries enough names that only a folder one cannot write to fails, not bad luck.
constexpr int kNameAttempts = 16;

// ".out.wav.1a2b3c4d.part" beside "out.wav": hidden where a leading dot hides, and with an
// ending that no song or save state has, so that the front end never lists it.
std::string temporaryNameBeside(const std::string& target, std::uint32_t random) {
    const std::size_t cut = target.find_last_of(pathSeparators());
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", unsigned(random));
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + suffix;
}

}  // namespace

const char* notRegularReason(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return nullptr;
        case FileKind::Folder:
            return "it is a folder, not a regular file";
        case FileKind::Pipe:
            return "it is a named pipe (FIFO), not a regular file";
        case FileKind::Device:
            return "it is a device, not a regular file";
        case FileKind::Link:
            return "it is a link, not a regular file";
        case FileKind::Other:
            break;
    }
    return "it is not a regular file";
}

FileReplacement::FileReplacement(const std::string& target) : target_(target) {
    std::random_device random;
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts && !file_; ++attempt) {
        temporary_ = temporaryNameBeside(target, random());
        file_ = createNewFile(temporary_);
        error = errno;
        if (!file_ && error != EEXIST) break;
    }
    // Only once the file is ours: a signal must never remove a file of that name made by
    // someone else.
    if (file_) {
        removeOnInterruption(temporary_);
        keepPermissionsOf(target, file_);
    }
    if (!file_)
        throw PlayerError("cannot create '" + target + "': " + std::strerror(error) +
                          " (on making the temporary file '" + temporary_ + "' beside it)");
}

FileReplacement::~FileReplacement() {
    if (file_) {
        std::fclose(file_);
        removeFile(temporary_);
        removeOnInterruption({});
    }
}

void FileReplacement::commit() {
    std::FILE* file = std::exchange(file_, nullptr);
    const bool written = std::fflush(file) == 0 && flushToDisk(file);
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    std::string whyNot = std::strerror(closed ? error : errno);
    if (written && closed && replaceFile(temporary_, target_, whyNot)) {
        removeOnInterruption({});
        return;
    }
    removeFile(temporary_);
    removeOnInterruption({});
    throw PlayerError("cannot write '" + target_ + "': " + whyNot);
}

}  // namespace corvalen::spcplay
