// Loads the system's libarchive when the first archive it reads is opened (see
// libarchive_library.hpp for why not at start).

#include <dlfcn.h>

#include "libarchive_library.hpp"

namespace corvalen {
namespace {

// The library's name as Debian installs it: its ABI has kept this number since 2012.
constexpr const char* kLibraryName = "libarchive.so.13";

struct Loaded {
    LibarchiveFunctions functions{};
    std::string whyNot;
    bool ok = false;
};

template <typename Function>
bool find(void* library, const char* name, Function& into, std::string& whyNot) {
    void* found = dlsym(library, name);
    if (!found) {
        whyNot = std::string(kLibraryName) + " has no function " + name;
        return false;
    }
    into = reinterpret_cast<Function>(found);
    return true;
}

Loaded load() {
    Loaded loaded;
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        loaded.whyNot = std::string("the library that reads it could not be loaded (") +
                        (error ? error : kLibraryName) + ")";
        return loaded;
    }
    // Loaded once and kept for the program's life: handles from it may be open at any time.
    LibarchiveFunctions& f = loaded.functions;
    std::string& why = loaded.whyNot;
    loaded.ok = find(library, "archive_read_new", f.read_new, why) &&
                find(library, "archive_read_free", f.read_free, why) &&
                find(library, "archive_read_support_format_7zip", f.support_format_7zip, why) &&
                find(library, "archive_read_support_format_rar5", f.support_format_rar5, why) &&
                find(library, "archive_read_support_format_rar", f.support_format_rar, why) &&
                find(library, "archive_read_support_format_zip", f.support_format_zip, why) &&
                find(library, "archive_read_open_filename", f.read_open_filename, why) &&
                find(library, "archive_read_next_header", f.read_next_header, why) &&
                find(library, "archive_read_data", f.read_data, why) &&
                find(library, "archive_error_string", f.error_string, why) &&
                find(library, "archive_entry_filetype", f.entry_filetype, why) &&
                find(library, "archive_entry_size_is_set", f.entry_size_is_set, why) &&
                find(library, "archive_entry_size", f.entry_size, why) &&
                find(library, "archive_entry_is_encrypted", f.entry_is_encrypted, why) &&
                find(library, "archive_entry_pathname_utf8", f.entry_pathname_utf8, why) &&
                find(library, "archive_entry_pathname", f.entry_pathname, why);
    if (!loaded.ok) why = "the library that reads it is not the one expected (" + why + ")";
    return loaded;
}

}  // namespace

const LibarchiveFunctions* libarchiveFunctions(std::string& whyNot) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        whyNot = loaded.whyNot;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace corvalen
