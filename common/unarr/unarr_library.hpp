#pragma once

// unarr's functions as the archive reader calls them. On Linux the library (with the bzip2 and
// zlib it brings in) is loaded the first time a RAR 4 or ZIP set is opened, as libarchive is
// (libarchive_library.hpp); the Windows programs have it linked in.

#include <unarr.h>

#include <string>

namespace corvalen {

struct UnarrFunctions {
#ifdef _WIN32
    decltype(&ar_open_file_w) open_file;
#else
    decltype(&ar_open_file) open_file;
#endif
    decltype(&ar_close) close;
    decltype(&ar_open_rar_archive) open_rar_archive;
    decltype(&ar_open_zip_archive) open_zip_archive;
    decltype(&ar_close_archive) close_archive;
    decltype(&ar_parse_entry) parse_entry;
    decltype(&ar_parse_entry_at) parse_entry_at;
    decltype(&ar_entry_get_name) entry_get_name;
    decltype(&ar_entry_get_size) entry_get_size;
    decltype(&ar_entry_get_offset) entry_get_offset;
    decltype(&ar_entry_uncompress) entry_uncompress;
    decltype(&ar_at_eof) at_eof;
};

// The functions, loaded on the first call; nullptr when the library cannot be loaded, with
// `whyNot` saying why (the same on every later call).
const UnarrFunctions* unarrFunctions(std::string& whyNot);

}  // namespace corvalen
