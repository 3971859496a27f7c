// Boxes and the end of the program belong to the window layer: the system platform passes them
// to its hooks and is never made without them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace corvalen::platform {
namespace {

TEST(UserInterfaceHooks, BoxesAndTheEndOfTheProgramGoToTheHooks) {
    std::vector<std::string> seen;
    auto platform =
        makeSystemPlatform({[&](const std::string& prompt, int style, const std::string& title) {
                                seen.push_back(title + "|" + prompt + "|" + std::to_string(style));
                                return IDOK;
                            },
                            [&] { seen.push_back("end"); }});
    EXPECT_EQ(platform->messageBox("Error posting message.", MB_OK, ""), IDOK);
    platform->endProgram();
    EXPECT_EQ(seen, (std::vector<std::string>{"|Error posting message.|0", "end"}));
}

TEST(UserInterfaceHooks, APlatformIsNeverMadeWithoutThem) {
    const UserInterfaceHooks both{[](const std::string&, int, const std::string&) { return IDOK; },
                                  [] {}};
    UserInterfaceHooks noBox = both;
    noBox.messageBox = nullptr;
    UserInterfaceHooks noEnd = both;
    noEnd.endProgram = nullptr;
    for (const UserInterfaceHooks& hooks : {UserInterfaceHooks{}, noBox, noEnd}) {
        EXPECT_THROW(makeSystemPlatform(hooks), std::invalid_argument);
    }
}

}  // namespace
}  // namespace corvalen::platform
