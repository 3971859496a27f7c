#pragma once

// Copies of the stand-in player, started through the backend the way Play starts the real
// one, for tests that need a player (or a look-alike) running in a folder.

#include <memory>
#include <string>

#include "fixture_record.hpp"
#include "platform/platform.hpp"
#include "started_program.hpp"

namespace corvalen::testing::win32 {

// The stand-in beside this test program, under the name Play copies the player from.
std::string standInPlayer(platform::Platform& platform);

// Where a copy named `fileName` in `folder` writes its record.
std::string recordOf(const std::string& folder, const std::string& fileName);

struct RunningCopy {
    std::unique_ptr<StartedProgram> program;
    FixtureRecord record;
};

// Copies the stand-in into `folder` as `fileName`, makes `folder` current and starts
// `commandText` there, hidden. Returns once the copy's window exists (record.ready).
RunningCopy startCopy(platform::Platform& platform, const std::string& folder,
                      const std::string& fileName, const std::string& commandText);

}  // namespace corvalen::testing::win32
