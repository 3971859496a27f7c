// Archives packed by Debian's tools under Wine: no Windows program makes them, so the host's
// bsdtar and 7z are started through Wine's own calls, which start a host program and wait for
// its exit status (CreateProcess starts one but does not wait for it). The paths are handed
// over in the host's form.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "test_archives.hpp"
#include "wide_text.hpp"

namespace corvalen::testing {
namespace {

using StartHostProgram = long(__cdecl*)(char* const argv[], int wait);
using HostFileName = char*(__cdecl*)(const wchar_t* path);

template <typename Call>
Call wineCall(const wchar_t* library, const char* name) {
    const FARPROC found = GetProcAddress(GetModuleHandleW(library), name);
    if (!found)
        throw std::runtime_error(std::string("packing a test archive needs Wine's ") + name +
                                 ": these tests run under Wine only");
    return reinterpret_cast<Call>(reinterpret_cast<void*>(found));
}

std::string hostPath(const std::string& path) {
    static const HostFileName convert =
        wineCall<HostFileName>(L"kernel32.dll", "wine_get_unix_file_name");
    const std::wstring full = std::filesystem::absolute(win32::toWide(path)).wstring();
    char* host = convert(full.c_str());
    if (!host) throw std::runtime_error("Wine gives no host path for " + path);
    std::string result(host);
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

}  // namespace

void packFiles(const std::string& tool, const std::string& folder, const std::string& archive,
               const std::vector<std::string>& names, const std::vector<std::string>& extra) {
    static const StartHostProgram start =
        wineCall<StartHostProgram>(L"ntdll.dll", "__wine_unix_spawnvp");
    const std::string log = archive + ".log";
    // The shell goes into the folder and keeps what the tool says for the message.
    std::vector<std::string> words = {
        "/bin/sh",
        "-c",
        "cd \"$1\" || exit 125; log=$2; shift 2; PATH=/usr/local/bin:/usr/bin:/bin exec \"$@\" "
        ">\"$log\" 2>&1",
        "sh",
        hostPath(folder),
        hostPath(log)};
    for (std::string& word : packCommand(tool, hostPath(archive), names, extra))
        words.push_back(std::move(word));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const long status = start(argv.data(), 1);
    std::string said;
    {
        std::ifstream in(std::filesystem::path(win32::toWide(log)), std::ios::binary);
        said.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(std::filesystem::path(win32::toWide(log)));
    if (status != 0)
        throw std::runtime_error(tool + " failed on " + folder + " (status " +
                                 std::to_string(status) + "): " + said);
}

}  // namespace corvalen::testing
