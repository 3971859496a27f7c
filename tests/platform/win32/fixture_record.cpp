#include "fixture_record.hpp"

#include <algorithm>
#include <chrono>

#include "temp_folder.hpp"
#include "wait_for.hpp"

namespace corvalen::testing::win32 {

FixtureRecord readRecord(const std::string& path) {
    const std::string bytes = readFile(path);
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(bytes.substr(start, end - start));
    }
    FixtureRecord record;
    // Until "ready" is written the record may be half there: it counts as nothing yet.
    const auto ready = std::find(fields.begin(), fields.end(), "ready");
    if (ready == fields.end() || ready - fields.begin() < 3) return record;
    record.ready = true;
    record.closed = ready + 1 != fields.end() && *(ready + 1) == "closed";
    record.currentDirectory = fields[0];
    record.commandLine = fields[1];
    record.showState = fields[2];
    record.arguments.assign(fields.begin() + 3, ready);
    return record;
}

FixtureRecord waitForReady(const std::string& path) {
    FixtureRecord record;
    // Generous: a program starting under Wine can take seconds.
    waitFor(
        [&] {
            record = readRecord(path);
            // A record that says "closed" is an earlier player's, not yet replaced.
            return record.ready && !record.closed;
        },
        std::chrono::seconds(20));
    return record;
}

}  // namespace corvalen::testing::win32
