#pragma once

// The member names of the archives the lists have opened, read once and kept while the archive
// file is unchanged (same size, same modification time). Opening a set has both lists read it,
// each on its own thread, and the browser look at what they found: one read serves all three.
// Reading happens on the lists' threads only; the window's thread asks only for what is kept,
// which takes no read of the archive, so that a set of tens of thousands of members, or one
// on a slow disk, never holds the window up.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvalen::window {

struct ArchiveMemberList {
    std::vector<std::string> names;  // every file member's name, in the archive's order
    // Why the archive cannot be read (its reader's reason alone); nothing when it can.
    std::optional<std::string> failure;
};

// The member list of `archive`, read now or taken from what is kept. Any thread may ask: two
// asking for the same archive at once wait for one read.
std::shared_ptr<const ArchiveMemberList> archiveMemberList(const std::filesystem::path& archive);

// The member list kept for `archive` as the file is now; nullptr when none is kept (never
// read, read for an older state of the file, or still being read). Reads no archive.
std::shared_ptr<const ArchiveMemberList> keptArchiveMemberList(
    const std::filesystem::path& archive);

// Forgets a failure kept for `archive`, so that the next ask reads it again: opening a set the
// user could not open before reads it afresh (its permissions may have changed, which leaves
// its size and modification time as they were). Reads nothing.
void forgetArchiveMemberFailure(const std::filesystem::path& archive);

// Has `watcher` called on the reading thread before each read of an archive's member list (a
// test's look at which thread reads, and how often); an empty one for none.
void watchArchiveMemberReads(std::function<void(const std::filesystem::path&)> watcher);

}  // namespace corvalen::window
