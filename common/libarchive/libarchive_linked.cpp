// The Windows programs link libarchive statically, so its functions are simply there.

#include "libarchive_library.hpp"

namespace corvalen {

// Never nullptr, and the caller's text stays untouched.
const LibarchiveFunctions* libarchiveFunctions(std::string&) {
    // Filled by position, so the order must be that of the struct's fields: the four format
    // functions share one type, and two swapped would still compile.
    static const LibarchiveFunctions linked{
        archive_read_new,
        archive_read_free,
        archive_read_support_format_7zip,
        archive_read_support_format_rar5,
        archive_read_support_format_rar,
        archive_read_support_format_zip,
        archive_read_open_filename_w,
        archive_read_next_header,
        archive_read_data,
        archive_error_string,
        archive_entry_filetype,
        archive_entry_size_is_set,
        archive_entry_size,
        archive_entry_is_encrypted,
        archive_entry_pathname_utf8,
        archive_entry_pathname,
    };
    return &linked;
}

}  // namespace corvalen
