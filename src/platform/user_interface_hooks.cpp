#include <stdexcept>

#include "platform/platform.hpp"

namespace corvalen::platform {

// The window layer is the one place that shows boxes and ends the program; a platform made
// without it would have nothing to do either with.
void requireHooks(const UserInterfaceHooks& hooks) {
    if (!hooks.messageBox || !hooks.endProgram)
        throw std::invalid_argument("the platform needs both user-interface hooks");
}

}  // namespace corvalen::platform
