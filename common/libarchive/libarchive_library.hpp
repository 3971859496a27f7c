#pragma once

// libarchive's functions as the archive reader calls them. On Linux the library is loaded the
// first time an archive it reads is opened, not when a program starts: with what it brings in
// (libxml2 and ICU among them) it took the player's memory from 4 to over 6 MiB for every song,
// in an archive or not. The Windows programs have it linked in.

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace corvalen {

struct LibarchiveFunctions {
    decltype(&archive_read_new) read_new;
    decltype(&archive_read_free) read_free;
    decltype(&archive_read_support_format_7zip) support_format_7zip;
    decltype(&archive_read_support_format_rar5) support_format_rar5;
    decltype(&archive_read_support_format_rar) support_format_rar;
    decltype(&archive_read_support_format_zip) support_format_zip;
#ifdef _WIN32
    decltype(&archive_read_open_filename_w) read_open_filename;
#else
    decltype(&archive_read_open_filename) read_open_filename;
#endif
    decltype(&archive_read_next_header) read_next_header;
    decltype(&archive_read_data) read_data;
    decltype(&archive_error_string) error_string;
    decltype(&archive_entry_filetype) entry_filetype;
    decltype(&archive_entry_size_is_set) entry_size_is_set;
    decltype(&archive_entry_size) entry_size;
    decltype(&archive_entry_is_encrypted) entry_is_encrypted;
    decltype(&archive_entry_pathname_utf8) entry_pathname_utf8;
    decltype(&archive_entry_pathname) entry_pathname;
};

// The functions, loaded on the first call; nullptr when the library cannot be loaded, with
// `whyNot` saying why (the same on every later call).
const LibarchiveFunctions* libarchiveFunctions(std::string& whyNot);

}  // namespace corvalen
