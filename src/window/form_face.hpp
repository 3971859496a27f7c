#pragma once

// What the window core asks of a face beyond the browsing lists and the launch state: the
// rate options, the timer for owed work, and the one report of a failing handling. A face
// creates, places and draws the controls and forwards their events to the core; every choice
// of what to show is the core's.

#include <string>

#include "launch/form_state.hpp"
#include "platform/platform.hpp"
#include "window/archive_folders.hpp"
#include "window/browsing_face.hpp"
#include "window/folder_chain.hpp"

namespace corvalen::window {

class FormFace : public launch::FormState, public BrowsingFace {
  public:
    // The launch control's Dir1 path is the directory list's, as platform text; inside an
    // archive, the folder holding the archive, and the song is named through the archive.
    std::string directoryPath() const final { return platformName(folderOnDisk(directoryShown())); }
    std::string selectedFileName() const final {
        return songNameForPlayer(directoryShown(), selectedListName());
    }
    // The bare name selected in the file list (platform text), "" when none is.
    virtual std::string selectedListName() const = 0;

    // Shows `option` selected among the rate options, raising no Click.
    virtual void showRateChosen(launch::RateOption option) = 0;
    // Calls WindowCore::owedWorkDue every `milliseconds`, going on with the window's events in
    // between; 0 stops the calls.
    virtual void settleOwedWorkEvery(int milliseconds) = 0;
    // Tells the user what failed, on which path and why; the program goes on.
    virtual void reportFailure(const platform::PlatformError& error) = 0;
};

}  // namespace corvalen::window
