#include "long_folder.hpp"

#include <stdexcept>

#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"

namespace corvalen::testing::win32 {

namespace {

// Long names, so that a few levels pass the limit.
const std::string kLevelName = "a folder nested deeper than most " + std::string(40, 'n');

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("long folder: " + what + " " + path + ": error " +
                             std::to_string(GetLastError()));
}

// Removes `folder` (long form) with everything in it.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring entry = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(entry);
            } else {
                SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(entry.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring longFormOf(const std::string& path) {
    return L"\\\\?\\" + corvalen::win32::toWide(path);
}

LongFolder::LongFolder(const std::string& inside, std::size_t length)
    : top_(inside + "\\" + kLevelName), path_(top_) {
    if (!CreateDirectoryW(longFormOf(path_).c_str(), nullptr)) fail("make", path_);
    while (path_.size() < length) {
        path_ += "\\" + kLevelName;
        if (!CreateDirectoryW(longFormOf(path_).c_str(), nullptr)) fail("make", path_);
    }
}

LongFolder::~LongFolder() {
    // A test's own current folder inside the chain would keep it.
    SetCurrentDirectoryW(L"C:\\");
    removeTree(longFormOf(top_));
}

void LongFolder::makeFolder(const std::string& name) const {
    if (!CreateDirectoryW(longFormOf(*this / name).c_str(), nullptr)) fail("make", *this / name);
}

void LongFolder::writeFile(const std::string& name, const std::string& bytes) const {
    HANDLE file = CreateFileW(longFormOf(*this / name).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("create", *this / name);
    DWORD written = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    if (!whole) fail("write", *this / name);
}

bool LongFolder::exists(const std::string& name) const {
    return GetFileAttributesW(longFormOf(*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace corvalen::testing::win32
