// Archives packed by Debian's tools, started as child processes.

#include <filesystem>
#include <stdexcept>

#include "child_process.hpp"
#include "test_archives.hpp"

namespace corvalen::testing {

void packFiles(const std::string& tool, const std::string& folder, const std::string& archive,
               const std::vector<std::string>& names, const std::vector<std::string>& extra) {
    ChildSetup setup;
    setup.folder = folder;
    setup.output = Output::Capture;
    setup.errors = Output::Capture;
    setup.argv = packCommand(tool, std::filesystem::absolute(archive).string(), names, extra);
    ChildProcess child(setup);
    if (child.wait() != 0)
        throw std::runtime_error(tool + " failed on " + folder + ": " + child.output() +
                                 child.errorOutput());
}

}  // namespace corvalen::testing
