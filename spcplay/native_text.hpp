#pragma once

// File names and arguments as UTF-8 on every system. Windows hands a program its arguments,
// and fopen takes its paths, in the ANSI code page, which cannot hold every song's name.
// Each system's version is in posix/ or win32/native_text.cpp.

#include <cstdio>
#include <string>
#include <vector>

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
enum class FileKind { Regular, Folder, Pipe, Device, Other };

// Why a file of this kind is not read as a song; nullptr for a regular file.
const char* notRegularReason(FileKind kind);
