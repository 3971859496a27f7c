#pragma once

// The end of a program the platform started, as the platform saw it.

#include <sys/types.h>

#include <chrono>
#include <optional>

#include "child_process.hpp"
#include "platform/posix/posix_backend.hpp"
#include "wait_for.hpp"

namespace corvalen::testing {

// Waits for a program the platform started to end; returns its exit status, or -1 if it did
// not end. The platform collects the programs it starts itself, so the status comes from it.
inline int waitForStartedExit(pid_t pid,
                              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::optional<int> status;
    const bool ended = waitFor(
        [&] { return (status = platform::posix::endedProgramStatus(pid)).has_value(); }, limit);
    return ended ? exitStatusOf(*status) : -1;
}

}  // namespace corvalen::testing
