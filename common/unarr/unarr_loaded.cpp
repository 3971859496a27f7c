// Loads the system's unarr when the first RAR 4 or ZIP set is opened (see unarr_library.hpp).

#include "loaded_library.hpp"
#include "unarr_library.hpp"

namespace corvalen {

// The lambda fills the struct one field at a time by symbol name, so a function added to
// UnarrFunctions needs a line here as well as an entry in the linked table; without it the backend
// would call through a pointer this loader never looked up.
const UnarrFunctions* unarrFunctions(std::string& whyNot) {
    return loadOnce<UnarrFunctions>(
        "libunarr.so.1",
        [](LoadedLibrary& library, UnarrFunctions& f) {
            // The narrow-path variant: outside Windows a path's c_str() is char text, as this
            // field's type expects.
            library.find("ar_open_file", f.open_file);
            library.find("ar_close", f.close);
            library.find("ar_open_rar_archive", f.open_rar_archive);
            library.find("ar_open_zip_archive", f.open_zip_archive);
            library.find("ar_close_archive", f.close_archive);
            library.find("ar_parse_entry", f.parse_entry);
            library.find("ar_parse_entry_at", f.parse_entry_at);
            library.find("ar_entry_get_name", f.entry_get_name);
            library.find("ar_entry_get_size", f.entry_get_size);
            library.find("ar_entry_get_offset", f.entry_get_offset);
            library.find("ar_entry_uncompress", f.entry_uncompress);
            library.find("ar_at_eof", f.at_eof);
        },
        whyNot);
}

}  // namespace corvalen
