#include "spare_drive.hpp"

#include <stdexcept>

#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"

namespace corvalen::testing::win32 {

namespace {

std::wstring deviceName(char letter) { return {static_cast<wchar_t>(letter), L':'}; }

}  // namespace

SpareDrive::SpareDrive() {
    wchar_t given[8] = {};
    if (GetEnvironmentVariableW(L"CORVALEN_SPARE_DRIVE", given, 8) == 2 && given[1] == L':') {
        letter_ = static_cast<char>(given[0]);
        return;
    }
    const DWORD used = GetLogicalDrives();
    for (char letter = 'P'; letter <= 'Y'; ++letter) {
        if (used & (1u << (letter - 'A'))) continue;
        mapped_ = std::make_unique<TempFolder>();
        if (!DefineDosDeviceW(0, deviceName(letter).c_str(),
                              corvalen::win32::toWide(mapped_->path()).c_str())) {
            throw std::runtime_error("could not map a drive letter to " + mapped_->path() +
                                     ", error " + std::to_string(GetLastError()));
        }
        letter_ = letter;
        return;
    }
    throw std::runtime_error("no free drive letter");
}

SpareDrive::~SpareDrive() {
    if (mapped_) DefineDosDeviceW(DDD_REMOVE_DEFINITION, deviceName(letter_).c_str(), nullptr);
}

}  // namespace corvalen::testing::win32
