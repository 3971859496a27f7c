/*
 * Builds failure messages from their parts and turns a thrown platform error into a report and a
 * false result.
 */
#include "window/window_texts.hpp"

namespace corvalen::window {

std::string failureText(const std::string& operation, const std::string& shownPath,
                        const std::string& reason) {
    std::string text = operation;
    // Empty parts take their punctuation with them: "Cannot open", "a.spc" and "gone" give: Cannot
    // open "a.spc": gone.
    if (!shownPath.empty()) text += " \"" + shownPath + "\"";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

bool runReporting(const std::function<void()>& handling,
                  const std::function<void(const platform::PlatformError&)>& report) {
    try {
        handling();
        return true;
    } catch (const platform::PlatformError& error) {
        // Other exception types pass through to the caller.
        report(error);
        return false;
    }
}

}  // namespace corvalen::window
