#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.hpp"
#include "platform/windows_api.hpp"
#include "win32_backend.hpp"

namespace corvalen::platform::win32 {

namespace {

const char* const kStarting = "Could not start the player";

bool isProgramFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(longForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folders of the search path, each ready to have a name appended. Quotes around an
// entry (a folder with blanks) are not part of the folder.
std::vector<std::wstring> searchPathFolders() {
    std::vector<std::wstring> folders;
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return folders;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(L"PATH", value.data(), size));
    std::wstring folder;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != L';') {
            if (value[i] != L'"') folder += value[i];
            continue;
        }
        // An empty entry would mean the current folder again, which was searched first.
        if (!folder.empty()) {
            if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
            folders.push_back(folder);
        }
        folder.clear();
    }
    return folders;
}

struct ProgramFile {
    std::wstring path;     // full
    std::wstring started;  // as CreateProcessW is given it
};

// The file a program word stands for, found as CreateProcess finds it: a name without an
// extension gets ".exe"; a bare name is looked for in the current folder first, then in the
// folders of the search path. A word with a folder in it is looked up there only.
std::optional<ProgramFile> resolveProgram(const std::string& word) {
    const std::wstring file = toWide(programFileName(word));
    std::vector<std::wstring> folders{L""};
    if (word.find_first_of("\\/:") == std::string::npos) {
        for (auto& folder : searchPathFolders()) folders.push_back(std::move(folder));
    }
    for (const auto& folder : folders) {
        if (!isProgramFile(folder + file)) continue;
        // One in the current folder is started by its name alone, which Windows completes
        // with the current folder and no search: a folder nested past MAX_PATH is current by
        // its short name, and its full path would be too long to start the program by.
        if (folder.empty() && word.find_first_of("\\/:") == std::string::npos)
            return ProgramFile{fullPath(file), file};
        const std::wstring full = fullPath(folder + file);
        return ProgramFile{full, shortForm(full)};
    }
    return std::nullopt;
}

}  // namespace

std::int64_t startProgram(const std::string& commandText, int windowStyle) {
    const std::vector<std::string> words = splitCommandLine(commandText);
    if (words.empty() || words.front().empty()) {
        throw PlatformError(kStarting, commandText, "the command names no program");
    }
    const auto program = resolveProgram(words.front());
    if (!program) {
        throw PlatformError(kStarting, words.front(),
                            "no such program in the current folder or on the search path");
    }

    // The program gets the command text exactly as composed, blanks included: it splits its
    // command line itself. CreateProcessW may write into this buffer.
    std::wstring commandLine = toWide(commandText);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(windowStyle);
    PROCESS_INFORMATION started{};
    // No handles are inherited: the player outlives this program and must not hold its files.
    if (!CreateProcessW(program->started.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &started)) {
        throw systemError(kStarting, toUtf8(program->path), GetLastError());
    }
    // No handle is kept: the player is followed through its window, and while it starts
    // through its process number (programIsRunning).
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
}

bool programIsRunning(std::int64_t taskId) {
    if (taskId <= 0 || taskId > std::int64_t{MAXDWORD}) return false;
    // A process that has ended, and whose number nobody holds any more, can't be opened. A
    // number handed out again in the meantime only makes a caller wait as for a start.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(taskId));
    if (!process) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

}  // namespace corvalen::platform::win32
