#include "window/qt/form1.hpp"

#include <QCloseEvent>
#include <QDir>
#include <filesystem>

#include "window/qt/file_system_text.hpp"
#include "window/qt/folder_listing.hpp"
#include "window/qt/message_box.hpp"
#include "window/qt/song_argument.hpp"
#include "window/qt/user_drives.hpp"

namespace corvalen::window {

using launch::CheckBox;
using launch::Label;
using launch::RateOption;

Form1::Form1(platform::Platform& platform, const std::optional<QString>& song, QWidget* parent)
    : QWidget(parent), launch_(*this, platform), options_(*this, platform) {
    // Start-up makes the program's own folder current; the lists show where the user started
    // the program, and a song named relative to it is found from there, so that folder is
    // taken first. One nested too deeply for its whole path is taken by a shorter name.
    const QString startFolder = usableFolder(currentFolder());
    buildFrame();
    buildControls();
    buildHiddenLabels();
    setFocusOrder();
    wireBrowsing();
    wireOptions();
    wireButtons();
    std::optional<SongPlace> place;
    if (song) runHandling([&] { place = locateSong(*song, startFolder, kSoundFilePatterns); });
    if (place && openStartFolder(place->folder))
        File1->selectWhenListed(place->name);
    else if (!openStartFolder(startFolder))
        // Started in a folder deleted since: the lists show the nearest one that is there.
        showNearestFolder(startFolder);
    // Load: the controls exist, the user can't act yet.
    runHandling([this] { launch_.startUp(); });
}

void Form1::wireBrowsing() {
    connect(Drive1, &DriveList::driveChanged, this, &Form1::chooseDrive);
    connect(Dir1, &DirectoryList::pathChanged, this,
            [this](const QString& path) { runHandling([&] { File1->setPath(path); }); });
    connect(Dir1, &DirectoryList::openRequested, this,
            [this](const QString& folder) { runHandling([&] { Dir1->setPath(folder); }); });
    connect(File1, &FileList::folderGone, this, &Form1::leaveGoneFolder);
}

void Form1::wireOptions() {
    for (const launch::CheckBoxControl& row : launch::kCheckBoxControls) {
        const CheckBox box = row.box;
        // stateChanged follows every change, the program's own included: clearing the other box
        // of the 8-bit/stereo pair must run that box's handling too.
        connect(checkBox(box), &QCheckBox::stateChanged, this,
                [this, box] { runHandling([&] { options_.checkBoxChanged(box); }); });
    }
    for (const launch::RateOptionControl& row : launch::kRateOptionControls) {
        const RateOption option = row.option;
        connect(rateOption(option), &QRadioButton::toggled, this, [this, option](bool selected) {
            if (selected) runHandling([&] { options_.rateSelected(option); });
        });
    }
    // The window opens with 22500hz selected, and the command line says so from the start.
    opt22500->setChecked(true);
}

void Form1::wireButtons() {
    // The window goes on with its events while a Stop waits for a starting player's window,
    // or a Play for a stopped player to end.
    connect(Command1, &QPushButton::clicked, this, [this] {
        runHandling([&] { play(); });
        if (launch_.owesWork()) owedWorkTimer_->start();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        runHandling([&] { launch_.stop(); });
        if (launch_.owesWork()) owedWorkTimer_->start();
    });
    owedWorkTimer_->setInterval(launch::kOwedStopPollMs);
    connect(owedWorkTimer_, &QTimer::timeout, this, [this] {
        runHandling([&] { launch_.settleOwedWork(); });
        if (!launch_.owesWork()) owedWorkTimer_->stop();
    });
    connect(Command3, &QPushButton::clicked, this,
            [this] { runHandling([&] { launch_.exit(); }); });
}

bool Form1::openStartFolder(const QString& folder) {
    Drive1->setDrives(userDrives());
    Drive1->showDriveOf(folder);
    return runHandling([&] { Dir1->setPath(folder); });
}

void Form1::chooseDrive(const QString& root) {
    // The drive of the open folder chosen again changes nothing: the folder stays open.
    const QString open = Dir1->path();
    if (!open.isEmpty() && folderStillExists(open) && Drive1->rootHolding(open) == root) return;
    // A drive that can't be read leaves the lists where they were, and the drive list with them.
    if (!runHandling([&] { Dir1->setPath(root); })) Drive1->showDriveOf(Dir1->path());
}

void Form1::leaveGoneFolder(const QString& gone) {
    if (gone != Dir1->path()) return;
    // A folder deleted by another program, or on a drive taken away, can no longer be played
    // from; the lists move up to the nearest folder that still exists, as quietly as they
    // follow files that come and go.
    showNearestFolder(gone);
}

void Form1::showNearestFolder(const QString& gone) {
    std::filesystem::path folder = toFileSystemPath(gone);
    while (folder.has_relative_path()) {
        folder = folder.parent_path();
        try {
            Dir1->setPath(fromFileSystemPath(folder));
        } catch (const platform::PlatformError&) {
            continue;
        }
        // A drive taken away leaves the drive list too.
        Drive1->setDrives(userDrives());
        Drive1->showDriveOf(Dir1->path());
        return;
    }
}

void Form1::play() {
    // A folder can go without a word from the system (a folder above it renamed, say), or
    // just before the lists hear of it: Play then says so rather than what the copy would.
    const QString shown = Dir1->path();
    if (!shown.isEmpty() && !folderStillExists(shown)) {
        leaveGoneFolder(shown);
        throw platform::PlatformError(kNothingPlayed, toPlatformText(shown), kFolderGoneReason);
    }
    launch_.play();
}

void Form1::closeEvent(QCloseEvent* event) {
    runHandling([this] { launch_.exit(); });
    event->accept();
}

// The command text carries the song's name, which must reach the player byte for byte.
std::string Form1::labelCaption(Label label) const { return toPlatformText(holder(label)->text()); }

void Form1::setLabelCaption(Label label, const std::string& caption) {
    holder(label)->setText(fromPlatformText(caption));
}

std::string Form1::directoryPath() const {
    return toPlatformText(QDir::toNativeSeparators(Dir1->path()));
}

std::string Form1::selectedFileName() const { return toPlatformText(File1->selectedName()); }

bool Form1::playEnabled() const { return Command1->isEnabled(); }

void Form1::setPlayEnabled(bool enabled) { Command1->setEnabled(enabled); }

int Form1::checkBoxState(CheckBox box) const {
    return checkBox(box)->isChecked() ? launch::kChecked : launch::kCleared;
}

void Form1::setCheckBoxState(CheckBox box, int state) {
    checkBox(box)->setChecked(state == launch::kChecked);
}

// The controls are found by the names their tables give them, so no second list of them is
// kept here.
QCheckBox* Form1::checkBox(CheckBox box) const {
    return findChild<QCheckBox*>(QLatin1String(launch::controlName(box)),
                                 Qt::FindDirectChildrenOnly);
}

QRadioButton* Form1::rateOption(RateOption option) const {
    return findChild<QRadioButton*>(QLatin1String(launch::controlName(option)),
                                    Qt::FindDirectChildrenOnly);
}

QLabel* Form1::holder(Label label) const {
    return findChild<QLabel*>(QLatin1String(launch::controlName(label)),
                              Qt::FindDirectChildrenOnly);
}

}  // namespace corvalen::window
