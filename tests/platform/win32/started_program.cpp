#include "started_program.hpp"

#include <stdexcept>
#include <string>

#include "platform/win32/win32_backend.hpp"
#include "platform/windows_api.hpp"

namespace corvalen::testing::win32 {

StartedProgram::StartedProgram(std::int64_t processId)
    : process_(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                           FALSE, static_cast<DWORD>(processId))) {
    if (process_ == nullptr) {
        throw std::runtime_error("no process with id " + std::to_string(processId));
    }
}

StartedProgram::~StartedProgram() {
    if (running()) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

std::optional<unsigned long> StartedProgram::waitForExit(unsigned milliseconds) {
    if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    return status;
}

std::int64_t StartedProgram::processId() { return GetProcessId(process_); }

std::string StartedProgram::imagePath() {
    wchar_t image[MAX_PATH * 4] = {};
    DWORD length = MAX_PATH * 4;
    if (!QueryFullProcessImageNameW(process_, 0, image, &length)) return "";
    return corvalen::win32::toUtf8(std::wstring(image, length));
}

}  // namespace corvalen::testing::win32
