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
// How often the window looks again for a player that a Stop is owed to: the tenth of a second
// a player takes to make its window (a few tenths on a busy machine) is met within a poll.
inline constexpr int kOwedStopPollMs = 15;
// How long a Play pressed right after a Stop waits for the stopped player to end (it holds its
// copy until then): far longer than a player takes to end, even one still starting.
inline constexpr int kOwedPlayWaitMs = 10'000;

// The command text for the given fragments and file name. A name that would fall apart on
// the player's command line (blanks, quotes) is quoted; any other stays bare.
std::string composeCommand(const FormState& form);

class PlayerLaunch {
  public:
    PlayerLaunch(FormState& form, platform::Platform& platform);

    // Makes the program's own folder (and its drive) current.
    void startUp();
    // Copies the player beside the chosen file and starts it there. Pressed while the player
    // the last Stop was for still runs (ending, or still starting with that Stop owed to it),
    // the Play is owed instead: it is carried out once that player has ended, and Play stays
    // disabled meanwhile.
    void play();
    // Enables Play again and asks the first running player window to close. When there is
    // none yet but the player the last Play started still runs, it is still starting: the
    // Stop is owed to it, and settleOwedWork closes its window once it has made one. A Play
    // still owed is dropped: the later press wins.
    void stop();
    // Whether a Stop or a Play is owed; while one is, the window calls settleOwedWork every
    // kOwedStopPollMs, going on with its events in between.
    bool owesWork() const;
    // Closes the window of the player a Stop is owed to once it exists, and forgets the debt
    // then or when that player has ended without one. Then carries out an owed Play once the
    // stopped player has ended, or once kOwedPlayWaitMs have passed (its failure then says
    // why).
    void settleOwedWork();
    // Ends the program; a running player keeps running.
    void exit();

  private:
    void startPlayer();
    platform::WindowHandle findPlayerWindow();
    void closePlayerWindow(platform::WindowHandle window);

    FormState& form_;
    platform::Platform& platform_;
    // The player the last Play started, followed only so that a Stop pressed while it starts
    // is not lost; nothing else is done with it.
    std::optional<std::int64_t> lastPlayer_;
    // The starting player a Stop found no window for.
    std::optional<std::int64_t> owedPlayer_;
    // The player the last Stop was for, followed until it has ended for a Play pressed since.
    std::optional<std::int64_t> stoppedPlayer_;
    bool playOwed_ = false;
    int pollsPlayWaited_ = 0;
};

}  // namespace corvalen::launch
