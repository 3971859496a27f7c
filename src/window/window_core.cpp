#include "window/window_core.hpp"

#include "platform/file_system.hpp"
#include "window/folder_chain.hpp"
#include "window/song_location.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

WindowCore::WindowCore(FormFace& face, platform::Platform& platform)
    : face_(face),
      platform_(platform),
      launch_(face, platform),
      options_(face, platform),
      browser_(face, [&face](const platform::PlatformError& error) { face.reportFailure(error); }) {
}

bool WindowCore::handle(const std::function<void()>& handling) {
    return runReporting(
        handling, [this](const platform::PlatformError& error) { face_.reportFailure(error); });
}

void WindowCore::open(const std::optional<std::string>& song) {
    // Start-up makes the program's own folder current; the lists show where the user started
    // the program, and a song named relative to it is found from there, so that folder is
    // taken first. One nested too deeply for its whole path is taken by a shorter name.
    const std::string startFolder = platform::usableFolderPath(platform::currentFolder());
    // The command line says the start rate from the start.
    face_.showRateChosen(kStartRate);
    rateSelected(kStartRate);
    std::optional<SongLocation> place;
    if (song) handle([&] { place = findSong(*song, startFolder, kSoundFilePatterns); });
    if (place && browser_.openOn(place->folder)) {
        if (!place->name.empty()) face_.selectFile(place->name);
    } else {
        const std::string lists = platform::listsStartFolder(startFolder, platform_.ownDirectory());
        // Started in a folder deleted since: the lists show the nearest one that is there.
        if (!browser_.openOn(lists)) browser_.openNearest(fromPlatformName(lists));
    }
    // Load: the controls exist, the user can't act yet.
    handle([this] { launch_.startUp(); });
}

void WindowCore::playClicked() {
    handle([this] {
        browser_.requireFolderShown();
        launch_.play();
    });
    followOwedWork();
}

void WindowCore::stopClicked() {
    handle([this] { launch_.stop(); });
    followOwedWork();
}

void WindowCore::exitClicked() {
    handle([this] { launch_.exit(); });
}

void WindowCore::checkBoxChanged(launch::CheckBox box) {
    handle([&] { options_.checkBoxChanged(box); });
}

void WindowCore::rateSelected(launch::RateOption option) {
    handle([&] { options_.rateSelected(option); });
}

void WindowCore::owedWorkDue() {
    handle([this] { launch_.settleOwedWork(); });
    followOwedWork();
}

void WindowCore::followOwedWork() {
    // The window goes on with its events while a Stop waits for a starting player's window,
    // or a Play for a stopped player to end.
    face_.settleOwedWorkEvery(launch_.owesWork() ? launch::kOwedStopPollMs : 0);
}

}  // namespace corvalen::window
