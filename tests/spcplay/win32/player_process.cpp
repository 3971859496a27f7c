#include "player_process.hpp"

#include <windows.h>

#include <stdexcept>

#include "platform/command_line.hpp"
#include "temp_folder.hpp"
#include "wide_text.hpp"

namespace corvalen::spcplay::testing {
namespace {

using corvalen::win32::toUtf8;
using corvalen::win32::toWide;

// A file the child writes one of its output streams into, read back after it has ended.
class CapturedOutput {
  public:
    CapturedOutput(const corvalen::testing::TempFolder& folder, const char* name)
        : path_(folder / name) {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = CreateFileW(toWide(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot create " + path_ + " for a child's output");
    }
    ~CapturedOutput() { close(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    HANDLE handle() const { return handle_; }
    // What the child wrote, its line ends as on every system: the C run time writes text
    // streams with Windows' "\r\n", which the tests' expected lines need not spell out.
    std::string text() {
        close();
        std::string written = corvalen::testing::readFile(path_), text;
        for (std::size_t i = 0; i < written.size(); ++i)
            if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n'))
                text += written[i];
        return text;
    }

  private:
    void close() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    std::string path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::string ownFolder() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return toUtf8(path.substr(0, path.find_last_of(L"\\/")));
}

}  // namespace

// CMake puts a copy of the player beside the test program.
std::string playerPath() { return ownFolder() + "\\spcplay.exe"; }

RunResult runPlayer(const std::vector<std::string>& arguments, const std::string& folder) {
    std::string commandLine = "spcplay.exe";
    for (const std::string& argument : arguments)
        commandLine.append(" ").append(corvalen::platform::quoteArgument(argument));
    std::wstring wideLine = toWide(commandLine);

    // The child inherits this, so that it never waits on a message box.
    SetEnvironmentVariableW(L"SPCPLAY_NO_DIALOG", L"1");
    corvalen::testing::TempFolder outputs;
    CapturedOutput output(outputs, "output.txt"), errors(outputs, "errors.txt");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output.handle();
    startup.hStdError = errors.handle();
    PROCESS_INFORMATION process{};
    const std::wstring folderWide = toWide(folder);
    if (!CreateProcessW(toWide(playerPath()).c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, folder.empty() ? nullptr : folderWide.c_str(), &startup, &process))
        throw std::runtime_error("cannot start " + playerPath() + ": error " +
                                 std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    RunResult result;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD status = 0;
        GetExitCodeProcess(process.hProcess, &status);
        result.status = int(status);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    result.output = output.text();
    result.errorOutput = errors.text();
    return result;
}

}  // namespace corvalen::spcplay::testing
