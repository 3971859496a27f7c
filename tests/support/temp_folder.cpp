#include "temp_folder.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"
#else
#include <stdlib.h>
#endif

namespace corvalen::testing {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

constexpr char kSeparator = '\\';

std::string utf8Path(const fs::path& path) { return corvalen::win32::toUtf8(path.wstring()); }

fs::path makeFreshFolder() {
    // The process id and a counter keep folders of parallel runs and of one run apart.
    static int made = 0;
    const fs::path folder = fs::temp_directory_path() / (L"Corvalen Lieder \u00fc\u03a9\u66f2 " +
                                                         std::to_wstring(GetCurrentProcessId()) +
                                                         L"-" + std::to_wstring(++made));
    fs::create_directories(folder);
    return folder;
}

#else

constexpr char kSeparator = '/';

std::string utf8Path(const fs::path& path) { return path.string(); }

fs::path makeFreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "corvalen-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

#endif

}  // namespace

fs::path nativePath(const std::string& utf8) {
#ifdef _WIN32
    return fs::path(corvalen::win32::toWide(utf8));
#else
    return fs::path(utf8);
#endif
}

TempFolder::TempFolder() : path_(utf8Path(makeFreshFolder())) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Windows keeps the current folder in use: step out of it so that it can go.
    fs::current_path(fs::temp_directory_path(), ignored);
    // A test may have taken the folder's own permissions away.
    fs::permissions(nativePath(path_), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(nativePath(path_), ignored);
}

std::string TempFolder::operator/(const std::string& name) const {
    return path_ + kSeparator + name;
}

std::string TempFolder::makeFolder(const std::string& name) const {
    const std::string folder = *this / name;
    fs::create_directories(nativePath(folder));
    return folder;
}

void writeFile(const std::string& path, const std::string& bytes, unsigned mode) {
    {
        std::ofstream out(nativePath(path), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("could not write " + path);
    }
    fs::permissions(nativePath(path), static_cast<fs::perms>(mode), fs::perm_options::replace);
}

std::string readFile(const std::string& path) {
    std::ifstream in(nativePath(path), std::ios::binary);
    // Copied through a stream, which turns a failed read into a stop instead of an exception:
    // the /proc files of a process that ends meanwhile give what was read.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(nativePath(path), ignored);
}

std::string currentDirectory() { return utf8Path(fs::current_path()); }

}  // namespace corvalen::testing
