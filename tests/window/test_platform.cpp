/*
 * Notes the prompt before showing the real box, which holds the caller until it is answered.
 */
#include "test_platform.hpp"

#include "window/message_box.hpp"

namespace corvalen::testing {

int TestPlatform::messageBox(const std::string& prompt, int style, const std::string& title) {
    calls.push_back("messageBox " + prompt);
    return window::showMessageBox(prompt, style, title);
}

}  // namespace corvalen::testing
