#pragma once

// Reads what the Linux stand-in player (tests/fixtures/fixture_player.cpp) wrote down about
// how it was started.

#include <string>
#include <vector>

namespace corvalen::testing {

struct FixtureRecord {
    std::string currentDirectory;
    std::vector<std::string> arguments;
    bool closed = false;
};

// The fields of a record file: directory, arguments, "ready" and, later, "closed".
inline FixtureRecord parseRecord(const std::string& bytes) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(bytes.substr(start, end - start));
    }
    FixtureRecord record;
    if (fields.empty()) return record;
    record.currentDirectory = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (fields[i] == "ready") {
            record.closed = i + 1 < fields.size() && fields[i + 1] == "closed";
            break;
        }
        record.arguments.push_back(fields[i]);
    }
    return record;
}

}  // namespace corvalen::testing
