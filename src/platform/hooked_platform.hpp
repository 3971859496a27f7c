#pragma once

// What every system backend shares: boxes and the end of the program go to the window's hooks,
// which must both be there.

#include <utility>

#include "platform/platform.hpp"

namespace corvalen::platform {

class HookedPlatform : public Platform {
  public:
    explicit HookedPlatform(UserInterfaceHooks hooks) : hooks_(std::move(hooks)) {
        requireHooks(hooks_);
    }

    int messageBox(const std::string& prompt, int style, const std::string& title) final {
        return hooks_.messageBox(prompt, style, title);
    }
    void endProgram() final { hooks_.endProgram(); }

  private:
    UserInterfaceHooks hooks_;
};

}  // namespace corvalen::platform
