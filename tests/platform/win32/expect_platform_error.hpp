#pragma once

// Checks that an operation failed the way a user would be told: what failed, on which path,
// and why.

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.hpp"

namespace corvalen::testing::win32 {

// Runs `action`, which must throw a PlatformError with this operation and path, and with
// this reason unless `reason` is empty (then any reason will do, but there must be one).
// Returns the reason given.
template <typename Action>
std::string expectPlatformError(Action action, const std::string& operation,
                                const std::string& path, const std::string& reason = "") {
    try {
        action();
        ADD_FAILURE() << "no error; expected: " << operation << " \"" << path << "\"";
        return "";
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.operation(), operation);
        EXPECT_EQ(error.path(), path);
        if (reason.empty()) {
            EXPECT_FALSE(error.reason().empty());
        } else {
            EXPECT_EQ(error.reason(), reason);
        }
        return error.reason();
    }
}

}  // namespace corvalen::testing::win32
