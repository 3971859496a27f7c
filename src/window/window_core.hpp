#pragma once

// Form1 without a toolkit: the launch state and the option rules behind the window's
// controls, the browsing chain, and the decisions of opening the window. Each face holds one
// core, builds its controls, and forwards every control event to it; each event runs one
// handling, whose failure the face is asked to report.

#include <optional>
#include <string>

#include "launch/form_state.hpp"
#include "launch/option_controls.hpp"
#include "launch/player_launch.hpp"
#include "platform/platform.hpp"
#include "window/folder_browser.hpp"
#include "window/form_face.hpp"

namespace corvalen::window {

// The rate option selected when the window opens.
inline constexpr launch::RateOption kStartRate = launch::RateOption::Hz22050;

class WindowCore {
  public:
    WindowCore(FormFace& face, platform::Platform& platform);

    // Opening, once the face's controls exist: the start rate selected, the lists on the
    // folder of `song` (platform text) with the song selected, or on the folder the program
    // was started in; then Load, the start-up handling. A song that can't be opened is
    // reported and the window opens as without it.
    void open(const std::optional<std::string>& song);

    // The buttons; closing the window is Exit.
    void playClicked();
    void stopClicked();
    void exitClicked();
    // A check box's Click, raised by every change of its state, the program's own included.
    void checkBoxChanged(launch::CheckBox box);
    // A rate option became selected.
    void rateSelected(launch::RateOption option);
    // The face's timer for owed work ran out (see FormFace::settleOwedWorkEvery).
    void owedWorkDue();

    // Where the face forwards its lists' events.
    FolderBrowser& browsing() { return browser_; }

  private:
    bool handle(const std::function<void()>& handling);
    // Keeps the face's timer for owed work running while a Stop or Play is owed.
    void followOwedWork();

    FormFace& face_;
    platform::Platform& platform_;
    launch::PlayerLaunch launch_;
    launch::OptionControls options_;
    FolderBrowser browser_;
};

}  // namespace corvalen::window
