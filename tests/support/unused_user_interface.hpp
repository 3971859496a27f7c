#pragma once

// User-interface hooks for tests whose platform must never show a box or end the program:
// either fails the test that caused it.

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.hpp"

namespace corvalen::testing {

inline platform::UserInterfaceHooks unusedUserInterface() {
    return {[](const std::string& prompt, int, const std::string&) {
                ADD_FAILURE() << "a message box was shown: " << prompt;
                return platform::IDOK;
            },
            [] { ADD_FAILURE() << "the program was ended"; }};
}

}  // namespace corvalen::testing
