#include "pulse_server.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child_process.hpp"

namespace corvalen::testing {
namespace {

using namespace std::chrono_literals;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// A start of `args` with exactly the variables in `env` (and PATH): no desktop's D-Bus
// session or display is reached, and nothing lands in the real home folder.
ChildSetup isolated(std::vector<std::string> args, std::map<std::string, std::string> env) {
    const char* path = std::getenv("PATH");
    env["PATH"] = path ? path : "/usr/bin:/bin";
    return {.argv = std::move(args),
            .env = std::move(env),
            .inheritEnvironment = false,
            .output = Output::Discard,
            .errors = Output::Capture};
}

bool socketAnswers(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

}  // namespace

bool PulseServer::available() { return onPath("pulseaudio") && onPath("pactl"); }

PulseServer::PulseServer() {
    for (const char* sub : {"home", "runtime", "config", "state"})
        mkdir((folder_ / sub).c_str(), 0700);
    // Clients given this file never start a server of their own when this one is gone.
    std::ofstream(folder_ / "client.conf") << "autospawn = no\n";
    const std::string socketPath = folder_ / "native";
    address_ = "unix:" + socketPath;

    server_ = std::make_unique<ChildProcess>(
        isolated({"pulseaudio", "--daemonize=no", "--system=no", "-n", "--exit-idle-time=-1",
                  "--use-pid-file=no", "--high-priority=no", "--realtime=no", "--log-target=stderr",
                  "--load=module-null-sink sink_name=corvalen_null",
                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath},
                 {
                     {"HOME", folder_ / "home"},
                     {"XDG_RUNTIME_DIR", folder_ / "runtime"},
                     {"XDG_CONFIG_HOME", folder_ / "config"},
                     {"PULSE_RUNTIME_PATH", folder_ / "runtime"},
                     {"PULSE_STATE_PATH", folder_ / "state"},
                     {"PULSE_CLIENTCONFIG", folder_ / "client.conf"},
                     {"LANG", "C"},
                 }));
    for (auto end = std::chrono::steady_clock::now() + 20s; !socketAnswers(socketPath);
         std::this_thread::sleep_for(10ms)) {
        const bool ended = server_->waitFor(0ms).has_value();
        if (ended || std::chrono::steady_clock::now() > end) {
            server_->stop();
            throw std::runtime_error(std::string("the private PulseAudio server ") +
                                     (ended ? "ended" : "did not answer within 20 s") +
                                     " at start; it said:\n" + server_->errorOutput());
        }
    }
}

PulseServer::~PulseServer() { server_->stop(); }

std::map<std::string, std::string> PulseServer::clientEnvironment() const {
    return {{"PULSE_SERVER", address_}, {"PULSE_CLIENTCONFIG", folder_ / "client.conf"}};
}

std::unique_ptr<ChildProcess> PulseServer::startRecording() const {
    std::map<std::string, std::string> env = clientEnvironment();
    env["HOME"] = folder_ / "home";
    ChildSetup setup =
        isolated({"parec", "--device=corvalen_null.monitor", "--format=s16le", "--channels=1",
                  "--rate=" + std::to_string(kRecordingRate), "--raw", "--latency-msec=20"},
                 env);
    setup.output = Output::Capture;
    setup.errors = Output::Capture;
    return std::make_unique<ChildProcess>(setup);
}

std::vector<std::string> PulseServer::sinkInputs() const {
    std::map<std::string, std::string> env = clientEnvironment();
    env["HOME"] = folder_ / "home";
    ChildSetup setup = isolated({"pactl", "list", "short", "sink-inputs"}, env);
    setup.output = Output::Capture;
    ChildProcess pactl(setup);
    if (pactl.wait() != 0)
        throw std::runtime_error("pactl could not list the streams of " + address_ + ": " +
                                 pactl.errorOutput());
    std::vector<std::string> lines;
    std::stringstream text(pactl.output());
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace corvalen::testing
