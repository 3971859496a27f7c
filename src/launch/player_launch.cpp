#include "launch/player_launch.hpp"

#include "platform/ascii_text.hpp"
#include "platform/command_line.hpp"

namespace corvalen::launch {

namespace {

// A search that never ends (a window list changing under us) must not hang Stop.
constexpr int kMaxWindowsExamined = 4096;

}  // namespace

std::string composeCommand(const FormState& form) {
    std::string command = std::string(kCopyProgramName) + " ";
    for (const Label fragment :
         {Label::EightBit, Label::Buffer, Label::Adsr, Label::Stereo, Label::Frequency}) {
        command += form.labelCaption(fragment);
    }
    const std::string name = form.selectedFileName();
    // An empty selection adds nothing; a name with blanks or quotes is quoted so that it
    // reaches the player as one word.
    if (!name.empty()) command += platform::quoteArgument(name);
    return command;
}

PlayerLaunch::PlayerLaunch(FormState& form, platform::Platform& platform)
    : form_(form), platform_(platform) {}

void PlayerLaunch::startUp() {
    const std::string own = platform_.ownDirectory();
    platform_.setCurrentDrive(own);
    platform_.setCurrentDirectory(own);
}

void PlayerLaunch::play() {
    // The stopped player holds its copy until it has ended: a Play pressed in that moment
    // (Play, Stop, Play typed quickly) would be refused for it, and the last press lost.
    if (stoppedPlayer_ && platform_.programIsRunning(*stoppedPlayer_)) {
        playOwed_ = true;
        pollsPlayWaited_ = 0;
        form_.setPlayEnabled(false);
        return;
    }
    stoppedPlayer_.reset();
    startPlayer();
}

void PlayerLaunch::startPlayer() {
    const std::string folder = form_.directoryPath();
    // With no folder shown (the one the program started in has gone), appending the copy's
    // name would aim at the top of the drive.
    if (folder.empty()) throw platform::PlatformError(kNoFolderOperation, "", kNoFolderReason);
    const char separator = platform_.pathSeparator();
    // Paths are joined by plain appending: a root folder gives a doubled separator, which
    // every platform reads as one.
    const std::string source = platform_.ownDirectory() + separator + kPlayerFileName;
    const std::string target = folder + separator + kCopyFileName;
    platform_.copyFile(source, target);
    form_.setLabelCaption(Label::Command, composeCommand(form_));
    platform_.setCurrentDirectory(folder);
    lastPlayer_ = platform_.startProgram(form_.labelCaption(Label::Command), platform::SW_HIDE);
    form_.setPlayEnabled(false);
}

void PlayerLaunch::stop() {
    form_.setPlayEnabled(true);
    owedPlayer_.reset();
    playOwed_ = false;
    if (lastPlayer_) stoppedPlayer_ = lastPlayer_;
    if (const platform::WindowHandle window = findPlayerWindow()) {
        closePlayerWindow(window);
        return;
    }
    // Stop pressed right after Play finds no window while the player is still loading; it
    // would go on playing with Play enabled. However long a busy machine makes it take, its
    // window is closed when it comes, unless the player ends first.
    if (lastPlayer_ && platform_.programIsRunning(*lastPlayer_)) owedPlayer_ = lastPlayer_;
}

bool PlayerLaunch::owesWork() const { return owedPlayer_.has_value() || playOwed_; }

void PlayerLaunch::settleOwedWork() {
    if (owedPlayer_) {
        if (const platform::WindowHandle window = findPlayerWindow()) {
            owedPlayer_.reset();
            closePlayerWindow(window);
        } else if (!platform_.programIsRunning(*owedPlayer_)) {
            // A player that ends before it makes a window (no display, say) is past stopping.
            owedPlayer_.reset();
        }
    }
    if (!playOwed_) return;
    const bool ending = stoppedPlayer_ && platform_.programIsRunning(*stoppedPlayer_);
    if (ending && ++pollsPlayWaited_ < kOwedPlayWaitMs / kOwedStopPollMs) return;
    playOwed_ = false;
    stoppedPlayer_.reset();
    // Enabled first: if the Play fails, it is offered again, as after any failed Play.
    form_.setPlayEnabled(true);
    startPlayer();
}

void PlayerLaunch::exit() { platform_.endProgram(); }

void PlayerLaunch::closePlayerWindow(platform::WindowHandle window) {
    if (platform_.PostMessageA(window, platform::WM_CLOSE, 0, 0) == 0) {
        platform_.messageBox(kPostFailedMessage, platform::MB_OK, kApplicationTitle);
    }
}

platform::WindowHandle PlayerLaunch::findPlayerWindow() {
    // Only a window owned by a running copy of the player is closed; another program's
    // window that happens to carry the same title is left alone.
    platform::WindowHandle window = platform_.FindWindowA(nullptr, kPlayerWindowTitle);
    for (int examined = 0; window != 0 && examined < kMaxWindowsExamined; ++examined) {
        if (platform::equalIgnoringAsciiCase(platform_.windowProgramFileName(window),
                                             kCopyFileName)) {
            return window;
        }
        window = platform_.FindWindowExA(0, window, nullptr, kPlayerWindowTitle);
    }
    return 0;
}

}  // namespace corvalen::launch
