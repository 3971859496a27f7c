#include "window/qt/form1.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QSignalBlocker>

#include "window/qt/file_system_text.hpp"
#include "window/qt/message_box.hpp"
#include "window/qt/user_drives.hpp"

namespace corvalen::window {

using launch::CheckBox;
using launch::Label;
using launch::RateOption;

Form1::Form1(platform::Platform& platform, const std::optional<QString>& song, QWidget* parent)
    : QWidget(parent), core_(*this, platform) {
    buildFrame();
    buildControls();
    buildHiddenLabels();
    setFocusOrder();
    wireBrowsing();
    wireOptions();
    wireButtons();
    std::optional<std::string> named;
    if (song) named = toPlatformText(*song);
    core_.open(named);
}

void Form1::wireBrowsing() {
    FolderBrowser& browsing = core_.browsing();
    // Drives come and go on Linux too (a stick put in, a share mounted): the list offers them
    // as they are when it drops down.
    connect(Drive1, &DriveList::droppingDown, this, [&browsing] { browsing.drivesDropped(); });
    connect(Drive1, &DriveList::driveChanged, this, [&browsing](const QString& root) {
        browsing.driveChosen(toPlatformText(QDir::toNativeSeparators(root)));
    });
    connect(Dir1, &DirectoryList::pathChanged, this, [&browsing](const QString& path) {
        browsing.directoryChanged(toFileSystemPath(path));
    });
    connect(Dir1, &DirectoryList::openRequested, this, [&browsing](const QString& folder) {
        browsing.folderOpened(toFileSystemPath(folder));
    });
    connect(File1, &FileList::listedEmpty, this, [&browsing](const QString& folder) {
        browsing.lookForGoneFolder(toFileSystemPath(folder));
    });
    connect(File1, &FileList::choiceNotListed, this,
            [&browsing](const QString& folder, const QString& name) {
                browsing.fileNotListed(toFileSystemPath(folder), toPlatformText(name));
            });
    connect(File1, &FileList::changedOnDisk, this, [&browsing](const QString& folder) {
        browsing.folderChangedOnDisk(toFileSystemPath(folder));
    });
}

void Form1::wireOptions() {
    for (const launch::CheckBoxControl& row : launch::kCheckBoxControls) {
        const CheckBox box = row.box;
        // stateChanged follows every change, the program's own included: clearing the other box
        // of the 8-bit/stereo pair must run that box's handling too.
        connect(checkBox(box), &QCheckBox::stateChanged, this,
                [this, box] { core_.checkBoxChanged(box); });
    }
    for (const launch::RateOptionControl& row : launch::kRateOptionControls) {
        const RateOption option = row.option;
        connect(rateOption(option), &QRadioButton::toggled, this, [this, option](bool selected) {
            if (selected) core_.rateSelected(option);
        });
    }
}

void Form1::wireButtons() {
    connect(Command1, &QPushButton::clicked, this, [this] { core_.playClicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { core_.stopClicked(); });
    connect(owedWorkTimer_, &QTimer::timeout, this, [this] { core_.owedWorkDue(); });
    connect(Command3, &QPushButton::clicked, this, [this] { core_.exitClicked(); });
}

void Form1::closeEvent(QCloseEvent* event) {
    core_.exitClicked();
    event->accept();
}

std::vector<std::string> Form1::driveRoots() const {
    std::vector<std::string> roots;
    for (int i = 0; i < Drive1->count(); ++i)
        roots.push_back(toPlatformText(QDir::toNativeSeparators(Drive1->itemData(i).toString())));
    return roots;
}

void Form1::offerDrives(const std::vector<platform::Drive>& drives) {
    Drive1->setDrives(shownDrives(drives));
}

void Form1::showDriveChosen(int index) { Drive1->showChosen(index); }

std::filesystem::path Form1::directoryShown() const {
    return Dir1->path().isEmpty() ? std::filesystem::path() : toFileSystemPath(Dir1->path());
}

void Form1::showDirectory(const std::filesystem::path& folder) {
    Dir1->setPath(fromFileSystemPath(folder));
}

void Form1::showFiles(const std::filesystem::path& folder) {
    File1->setPath(fromFileSystemPath(folder));
}

void Form1::relistDirectory() { Dir1->relist(); }

void Form1::relistFiles() { File1->relist(); }

void Form1::selectFile(const std::string& name) { File1->selectWhenListed(fromPlatformText(name)); }

void Form1::showRateChosen(RateOption option) {
    QRadioButton* chosen = rateOption(option);
    const QSignalBlocker quiet(chosen);
    chosen->setChecked(true);
}

void Form1::settleOwedWorkEvery(int milliseconds) {
    if (milliseconds == 0) {
        owedWorkTimer_->stop();
    } else {
        owedWorkTimer_->start(milliseconds);
    }
}

void Form1::reportFailure(const platform::PlatformError& error) { showPlatformError(error); }

// The command text carries the song's name, which must reach the player byte for byte.
std::string Form1::labelCaption(Label label) const { return toPlatformText(holder(label)->text()); }

void Form1::setLabelCaption(Label label, const std::string& caption) {
    holder(label)->setText(fromPlatformText(caption));
}

std::string Form1::selectedListName() const { return toPlatformText(File1->selectedName()); }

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
