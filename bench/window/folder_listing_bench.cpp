// Listing a folder of 100,000 files (10,000 of them sound files) in the real window, against
// find over the same folder with the same patterns. Prints both medians, their ratio (goal: at
// most 2) and the longest time the window's event loop went without answering.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench_timing.hpp"
#include "child_process.hpp"
#include "platform/platform.hpp"
#include "temp_folder.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/message_box.hpp"
#include "xvfb_server.hpp"

using namespace corvalen;
using namespace corvalen::bench;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;
constexpr int kEveryNthMatches = 10;

void fillFolder(const fs::path& folder) {
    static const char* const kSoundExtensions[] = {".spc", ".SPC", ".zst", ".ZS3"};
    fs::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        if (i % kEveryNthMatches == 0) {
            std::snprintf(name, sizeof name, "song%06d%s", i,
                          kSoundExtensions[(i / kEveryNthMatches) % 4]);
        } else {
            std::snprintf(name, sizeof name, "file%06d.txt", i);
        }
        std::ofstream{folder / name};
    }
}

double timeFind(const fs::path& folder) {
    const auto start = Clock::now();
    testing::ChildProcess find({.argv = {"find", folder.string(), "-maxdepth", "1", "(", "-iname",
                                         "*.spc", "-o", "-iname", "*.zs*", ")"},
                                .output = testing::Output::Discard,
                                .errors = testing::Output::Discard});
    find.wait();
    return millisecondsSince(start);
}

// Ticks every millisecond on the window's thread and keeps the longest gap between two ticks:
// how long the window went without answering anything.
class StallProbe {
  public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start();
    }
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    double longestMilliseconds() const { return static_cast<double>(longest_) / 1e6; }
    double elapsedMilliseconds() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

struct ListingFigures {
    double milliseconds;
    double longestStall;
};

// Moves the window's directory list to `folder` from inside the event loop, as a user's
// double click would, and waits until the file list shows its files.
ListingFigures timeWindowListing(window::DirectoryList& directories, window::FileList& files,
                                 const QString& folder, qsizetype expected) {
    QEventLoop loop;
    const auto connection = QObject::connect(&files, &window::FileList::listed, [&] {
        if (files.path() == folder && files.names().size() == expected) loop.quit();
    });
    StallProbe probe;
    QTimer::singleShot(0, [&] {
        probe.tick();  // the gap counted from here includes the directory change itself
        directories.setPath(folder);
    });
    loop.exec();
    QObject::disconnect(connection);
    return {probe.elapsedMilliseconds(), probe.longestMilliseconds()};
}

// The longest gap between ticks of the same probe while the window has nothing to do: what the
// machine's scheduler alone costs, beside which the stall while listing is read.
double idleStall(double milliseconds) {
    QEventLoop loop;
    StallProbe probe;
    QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
    return probe.longestMilliseconds();
}

void settle(window::DirectoryList& directories, window::FileList& files, const QString& folder) {
    timeWindowListing(directories, files, folder, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 && std::string(argv[1]) == "--quick" ? 1 : 7;
    testing::XvfbServer server;
    server.exportDisplay();
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    const testing::TempFolder root;
    const fs::path big = root / "big";
    const fs::path small = root / "small";
    fillFolder(big);
    fs::create_directories(small);

    int status = 0;
    {
        QApplication application(argc, argv);
        auto platform = platform::makeSystemPlatform(window::qtUserInterfaceHooks());
        window::Form1 form(*platform);
        form.show();
        auto& directories = *form.findChild<window::DirectoryList*>("Dir1");
        auto& files = *form.findChild<window::FileList*>("File1");
        const QString bigPath = QString::fromStdString(big.string());
        const QString smallPath = QString::fromStdString(small.string());

        std::vector<double> ours, reference;
        double longestStall = 0;
        double longestIdleStall = 0;
        settle(directories, files, smallPath);
        timeFind(big);  // both start from a warm file cache
        timeWindowListing(directories, files, bigPath, kFiles / kEveryNthMatches);
        for (int i = 0; i < rounds; ++i) {
            settle(directories, files, smallPath);
            const ListingFigures figures =
                timeWindowListing(directories, files, bigPath, kFiles / kEveryNthMatches);
            ours.push_back(figures.milliseconds);
            longestStall = std::max(longestStall, figures.longestStall);
            reference.push_back(timeFind(big));
            longestIdleStall = std::max(longestIdleStall, idleStall(figures.milliseconds));
        }
        const double window = median(ours);
        const double find = median(reference);
        std::printf(
            "folder of %d files (%d matching): window %.1f ms, find %.1f ms (medians of %d)\n",
            kFiles, kFiles / kEveryNthMatches, window, find, rounds);
        std::printf("folder listing ratio: %.2f (goal <= 2.00)\n", window / find);
        std::printf("longest stall of the window while listing: %.1f ms (a frame is 16.7 ms)\n",
                    longestStall);
        std::printf("longest stall of the idle window over as long: %.1f ms\n", longestIdleStall);
        status = window > 0 && find > 0 ? 0 : 1;
    }
    return status;
}
