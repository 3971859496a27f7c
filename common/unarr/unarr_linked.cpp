// The Windows programs link unarr statically, so its functions are simply there.

#include "unarr_library.hpp"

namespace corvalen {

const UnarrFunctions* unarrFunctions(std::string&) {
    static const UnarrFunctions linked{
        ar_open_file_w,      ar_close,
        ar_open_rar_archive, ar_open_zip_archive,
        ar_close_archive,    ar_parse_entry,
        ar_parse_entry_at,   ar_entry_get_name,
        ar_entry_get_size,   ar_entry_get_offset,
        ar_entry_uncompress, ar_at_eof,
    };
    return &linked;
}

}  // namespace corvalen
