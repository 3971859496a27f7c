#pragma once

// The fixed texts of the window, and how a failure is put into words for the user and
// reported; both faces show them exactly so.

#include <functional>
#include <string>

#include "platform/platform.hpp"

namespace corvalen::window {

inline constexpr const char* kWindowCaption = "Corvalen v0.3";
inline constexpr const char* kSoundFilePatterns = "*.spc;*.zs*";
inline constexpr const char* kNothingPlayed = "Nothing was played from";
// A song named on the command line that can't be opened.
inline constexpr const char* kOpenSong = "Cannot open the song";
inline constexpr const char* kFolderGoneReason =
    "the folder is no longer there; the lists now show the nearest folder that is.";

// What failed, on which path (as the user should read it; may be empty) and why.
std::string failureText(const std::string& operation, const std::string& shownPath,
                        const std::string& reason);

// Runs one event handling. A platform failure ends that handling only: `report` shows it to
// the user and the program goes on. Returns whether the handling ran to its end.
bool runReporting(const std::function<void()>& handling,
                  const std::function<void(const platform::PlatformError&)>& report);

}  // namespace corvalen::window
