#include "error_report.hpp"

#include <cstdio>
#include <cstdlib>

#include "box_text.hpp"
#include "error_box.hpp"
#include "player_error.hpp"
#include "system.hpp"
#include "tag_text.hpp"

namespace corvalen::spcplay {
namespace {

// The player's control window as the box sees it: the one the player made already, or one
// made for the box, so that Stop can end a player showing its error.
class ControlWindowCompanion : public BoxCompanion {
  public:
    ControlWindowCompanion(const std::string& title, std::optional<ControlWindow>& window)
        : title_(title), window_(window) {}

    bool open() override {
        try {
            if (!window_) window_.emplace(title_);
            return true;
        } catch (const PlayerError&) {
            return false;
        }
    }

    void close() override { window_.reset(); }

    bool closeRequested(int waitMs) override { return window_->closeRequested(waitMs); }

  private:
    const std::string& title_;
    std::optional<ControlWindow>& window_;
};

}  // namespace

void reportError(const std::string& program, const std::string& message) {
    std::optional<ControlWindow> noWindowYet;
    reportError(program, message, noWindowYet);
}

void reportError(const std::string& program, const std::string& message,
                 std::optional<ControlWindow>& window) {
    // Messages carry names from outside (a song's, the program's own): a control character in
    // one would be obeyed by the terminal, so each is shown as an escape, as tag texts are.
    const std::string shown = showControlCharacters(message);
    std::fprintf(stderr, "%s: %s\n", showControlCharacters(program).c_str(), shown.c_str());
    std::fflush(stderr);
    const char* noDialog = std::getenv(kNoDialogVariable);
    if (errorOutputIsTerminal() || (noDialog && *noDialog)) return;
    // Without a display, or without SDL, the box cannot be shown; the error output is all
    // there is then.
    try {
        // Some systems' boxes show one line as it comes, however wide, cut off at the screen's
        // edges; broken into lines it stays readable everywhere.
        ControlWindowCompanion companion(program, window);
        showErrorBox(program, wrapForBox(shown, kBoxLineWidth), companion);
    } catch (const PlayerError&) {
    }
}

}  // namespace corvalen::spcplay
