// Loads the system's libarchive when the first archive it reads is opened (see
// libarchive_library.hpp for why not at start).

#include "libarchive_library.hpp"
#include "loaded_library.hpp"

namespace corvalen {

const LibarchiveFunctions* libarchiveFunctions(std::string& whyNot) {
    // The library's name as Debian installs it: its ABI has kept this number since 2012.
    return loadOnce<LibarchiveFunctions>(
        "libarchive.so.13",
        [](LoadedLibrary& library, LibarchiveFunctions& f) {
            library.find("archive_read_new", f.read_new);
            library.find("archive_read_free", f.read_free);
            library.find("archive_read_support_format_7zip", f.support_format_7zip);
            library.find("archive_read_support_format_rar5", f.support_format_rar5);
            library.find("archive_read_support_format_rar", f.support_format_rar);
            library.find("archive_read_support_format_zip", f.support_format_zip);
            library.find("archive_read_open_filename", f.read_open_filename);
            library.find("archive_read_next_header", f.read_next_header);
            library.find("archive_read_data", f.read_data);
            library.find("archive_error_string", f.error_string);
            library.find("archive_entry_filetype", f.entry_filetype);
            library.find("archive_entry_size_is_set", f.entry_size_is_set);
            library.find("archive_entry_size", f.entry_size);
            library.find("archive_entry_is_encrypted", f.entry_is_encrypted);
            library.find("archive_entry_pathname_utf8", f.entry_pathname_utf8);
            library.find("archive_entry_pathname", f.entry_pathname);
        },
        whyNot);
}

}  // namespace corvalen
