#include "test_folder.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/win32/win32_backend.hpp"
#include "platform/win32/windows_api.hpp"

namespace corvalen::testing::win32 {

namespace {

std::filesystem::path nativePath(const std::string& utf8) {
    return std::filesystem::path(platform::win32::toWide(utf8));
}

}  // namespace

TestFolder::TestFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // The process id and a counter keep folders of parallel runs and of one run apart.
    static int made = 0;
    const std::wstring name = L"Corvalen Lieder \u00fc\u03a9\u66f2 " +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made);
    const std::filesystem::path folder = base / name;
    std::filesystem::create_directories(folder);
    path_ = platform::win32::toUtf8(folder.wstring());
}

TestFolder::~TestFolder() {
    // Windows keeps the current folder in use: step out of it so that it can go.
    SetCurrentDirectoryW(std::filesystem::temp_directory_path().wstring().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(nativePath(path_), ignored);
}

std::string TestFolder::makeFolder(const std::string& name) const {
    const std::string folder = *this / name;
    std::filesystem::create_directories(nativePath(folder));
    return folder;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(nativePath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("could not write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(nativePath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(nativePath(path), ignored);
}

std::string currentDirectory() {
    return platform::win32::toUtf8(std::filesystem::current_path().wstring());
}

}  // namespace corvalen::testing::win32
