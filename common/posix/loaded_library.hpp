#pragma once

// A system library loaded when a program first needs it, rather than when it starts, and then
// kept for the program's life (what it hands out may be in use at any time).

#include <dlfcn.h>

#include <string>

namespace corvalen {

class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* name) : name_(name) {
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* error = dlerror();
            whyNot_ = std::string("the library that reads it could not be loaded (") +
                      (error ? error : name) + ")";
        }
    }

    // Points `into` at the library's function `symbol`; once one is missing, the library
    // counts as not found.
    template <typename Function>
    void find(const char* symbol, Function& into) {
        if (!whyNot_.empty()) return;
        void* found = dlsym(handle_, symbol);
        if (!found) {
            whyNot_ = std::string("the library that reads it is not the one expected (") + name_ +
                      " has no function " + symbol + ")";
            return;
        }
        into = reinterpret_cast<Function>(found);
    }

    // Empty when the library and every function asked for were found.
    const std::string& whyNot() const { return whyNot_; }

  private:
    const char* name_;
    void* handle_ = nullptr;
    std::string whyNot_;
};

// The functions of the library `name`, found by `findAll(library, functions)` the first time
// this is called for them; nullptr with `whyNot` set when they cannot be (every time after).
template <typename Functions, typename FindAll>
const Functions* loadOnce(const char* name, FindAll findAll, std::string& whyNot) {
    struct Loaded {
        Functions functions{};
        std::string whyNot;
    };
    static const Loaded loaded = [&] {
        LoadedLibrary library(name);
        Loaded found;
        findAll(library, found.functions);
        found.whyNot = library.whyNot();
        return found;
    }();
    if (!loaded.whyNot.empty()) {
        whyNot = loaded.whyNot;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace corvalen
