#pragma once

// The player's files and arguments as each system has them: the arguments and file names as
// UTF-8 on every system (Windows hands a program its arguments, and fopen takes its paths, in
// the ANSI code page, which cannot hold every song's name), opening songs, telling whether two
// names lead to one file, and replacing a file only once its new contents are complete.
// Each system's version is in posix/ or win32/system_files.cpp.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::spcplay {

// The words after the program's name, and that name, as UTF-8.
struct ProgramArguments {
    std::string program;
    std::vector<std::string> words;
};
ProgramArguments programArguments(int argc, char** argv);

// Opens a file named in UTF-8; nullptr with errno set when it cannot.
std::FILE* openFile(const std::string& path, const char* mode);

// Opens a regular file named in UTF-8 for reading. Anything else is refused without
// waiting (opening a named pipe would wait for a writer): nullptr then, with `whyNot`
// saying why in plain words.
std::FILE* openRegularFile(const std::string& path, std::string& whyNot);

// What a name refers to, as each system's file status tells it.
enum class FileKind { Regular, Folder, Pipe, Device, Link, Other };

// Why a file of this kind is not read as a song; nullptr for a regular file.
const char* notRegularReason(FileKind kind);

// What the name itself is, a link not followed; nothing when there is no such entry.
std::optional<FileKind> entryKind(const std::string& path);

// Makes the standard output take bytes as they are (Windows would turn each 0x0A into two).
void setBinaryOutput();

// Keeps what a library writes to the error output while it lives off the terminal: the
// archive library reports its own steps there, beside the player's one clear message.
class QuietErrorOutput {
  public:
    QuietErrorOutput();
    ~QuietErrorOutput();
    QuietErrorOutput(const QuietErrorOutput&) = delete;
    QuietErrorOutput& operator=(const QuietErrorOutput&) = delete;

  private:
    int saved_ = -1;
};

// What the name leads to, links followed; nothing when it leads nowhere (or to nothing yet).
std::optional<FileKind> resolvedKind(const std::string& path);

// Whether the file at `path` (links followed) is marked read-only: no write permission for
// anyone on Linux, the read-only mark on Windows.
bool isReadOnlyFile(const std::string& path);

// True when both names lead to one file: the same name, a link to it, or another hard link
// of it. False when either cannot be looked at (a file not yet made is no other file).
bool isSameFile(const std::string& first, const std::string& second);

// A file written under a temporary name beside `target` and put in its place by a rename
// only when complete, so that a failed or interrupted write leaves what was at `target` as
// it was; the new file keeps the old one's permissions. Until then, leaving the scope or an
// interrupting signal (Ctrl+C, a hang-up, a termination request, a timer's or a user signal,
// the processor time limit) removes the temporary file; past the file size limit a write
// fails like any other.
class FileReplacement {
  public:
    // Creates the temporary file. Throws PlayerError naming `target` and the reason.
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Writes everything out to the disk, closes the file and renames it to the target.
    // Throws PlayerError naming the target and the reason.
    void commit();

  private:
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

// What FileReplacement asks of each system.
namespace system_detail {
// The characters that end a folder's name in a path.
const char* pathSeparators();
// Creates `path`, failing when it exists; nullptr with errno set when it cannot.
std::FILE* createNewFile(const std::string& path);
// Writes what the system holds of the file to the disk; false with errno set when it cannot.
bool flushToDisk(std::FILE* file);
// Gives `file` the permissions of the file at `target` when there is one, so that replacing
// a private file never makes it readable by everyone; nothing where files carry no such bits.
void keepPermissionsOf(const std::string& target, std::FILE* file);
// Renames `from` to `to`, replacing any file there; false with `whyNot` when it cannot.
bool replaceFile(const std::string& from, const std::string& to, std::string& whyNot);
void removeFile(const std::string& path);
// The temporary file an interrupting signal must remove; empty: none.
void removeOnInterruption(const std::string& path);
}  // namespace system_detail

}  // namespace corvalen::spcplay
