#pragma once

// Turns the launch state into the player's command line and carries out start-up, Play,
// Stop and Exit. Platform failures are not caught here: they end the handling that met
// them and reach whoever dispatched the event.

#include <cstdint>
#include <optional>
#include <string>

#include "launch/form_state.hpp"
#include "platform/platform.hpp"

namespace corvalen::launch {

inline constexpr const char* kPlayerFileName = "spcplay.exe";
inline constexpr const char* kCopyFileName = "xxxx.exe";
inline constexpr const char* kCopyProgramName = "xxxx";
inline constexpr const char* kPlayerWindowTitle = "xxxx";
inline constexpr const char* kApplicationTitle = "Corvalen";
inline constexpr const char* kPostFailedMessage = "Error posting message.";
inline constexpr const char* kNoFolderOperation = "Nothing can be played";
inline constexpr const char* kNoFolderReason =
    "no folder is open. Choose a drive and a folder with songs first.";
// How often, and how many times at most, Stop looks for the window of a player that is still
// starting: together a second, some times the tenth of a second a player takes to make its
// window (a few tenths on a busy machine).
inline constexpr int kStartingPlayerPollMs = 15;
inline constexpr int kStartingPlayerPolls = 1000 / kStartingPlayerPollMs;

// The command text for the given fragments and file name. A name that would fall apart on
// the player's command line (blanks, quotes) is quoted; any other stays bare.
std::string composeCommand(const FormState& form);

class PlayerLaunch {
  public:
    PlayerLaunch(FormState& form, platform::Platform& platform);

    // Makes the program's own folder (and its drive) current.
    void startUp();
    // Copies the player beside the chosen file and starts it there.
    void play();
    // Enables Play again and asks the first running player window to close; a player that
    // the last Play started and that has no window yet is given a moment to make one.
    void stop();
    // Ends the program; a running player keeps running.
    void exit();

  private:
    platform::WindowHandle findPlayerWindow();
    platform::WindowHandle waitForStartingPlayerWindow();

    FormState& form_;
    platform::Platform& platform_;
    // The player the last Play started, followed only so that a Stop pressed while it starts
    // can wait for its window; nothing else is done with it.
    std::optional<std::int64_t> lastPlayer_;
};

}  // namespace corvalen::launch
