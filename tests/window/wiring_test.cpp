// Every control event runs its handling: check boxes and rate buttons set their fragments, the
// 8-bit/stereo exclusion speaks once each way, the buttons (clicked or by access key) run Play,
// Stop and Exit, and a failing platform operation reaches the user while the program goes on.

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include "box_answerer.hpp"
#include "launch/option_controls.hpp"
#include "launch/player_launch.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

namespace {

// The lookup gives null for a name the form lacks, and this reads through it, so pass only names
// of labels that exist.
QString labelText(const OpenForm& open, const char* name) {
    return open.control<QLabel>(name)->text();
}

// Leaves an empty file, cutting short one already there; the QFile closes it on leaving. QVERIFY
// returns from this helper alone, so a failure marks the test failed while the caller runs on.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so every row
// gets a new form and a new call record, while songs_ lasts for the whole class. A slot ending in
// _data fills the table for the slot of the same name without that ending.
class WiringTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        QVERIFY(songs_.isValid());
        // The song is in place before the form opens on the folder, so the file list can find it
        // there.
        touch(songs_.filePath("song.spc"));
        open_ = std::make_unique<OpenForm>(songs_.path());
    }
    void cleanup() { open_.reset(); }

    // The row tag is the check box's own name and is used to look it up. Fragments are compared
    // with their exact spaces: " -q " has one on each side, "-x" has none. The spellings chkASDR
    // and lblADSR differ, and both are the names looked up in the form.
    void checkBoxSetsItsFragment_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("chk8bit") << "lbl8bit"
                                 << " -8";
        QTest::newRow("chkBuffer") << "lblBuffer"
                                   << " -q ";
        QTest::newRow("chkASDR") << "lblADSR"
                                 << "-x";
        QTest::newRow("chkStereo") << "lblStereo"
                                   << " -z ";
    }

    void checkBoxSetsItsFragment() {
        QFETCH(QString, label);
        QFETCH(QString, fragment);
        auto* box = open_->control<QAbstractButton>(QTest::currentDataTag());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(labelText(*open_, qPrintable(label)), fragment);
        // The second click checks the way back: clearing the box must empty its label too. A null
        // QString equals an empty one, so QString() matches either.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(labelText(*open_, qPrintable(label)), QString());
    }

    // The launch control sets boxes itself; that change runs the box's handling as a click does.
    void programmaticChangeRunsHandling() {
        open_->form->setCheckBoxState(launch::CheckBox::Buffer, launch::kChecked);
        QCOMPARE(labelText(*open_, "lblBuffer"), QStringLiteral(" -q "));
        open_->form->setCheckBoxState(launch::CheckBox::Buffer, launch::kCleared);
        QCOMPARE(labelText(*open_, "lblBuffer"), QString());
    }

    void rateOptionSetsFrequency_data() {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("opt8000") << " -r 0 ";
        QTest::newRow("opt11025") << " -r 1 ";
        QTest::newRow("opt22500") << " -r 2 ";
        QTest::newRow("opt44100") << " -r 3 ";
    }

    void rateOptionSetsFrequency() {
        QFETCH(QString, fragment);
        // Start from another rate so that every row sees its option become selected.
        auto* other = open_->control<QAbstractButton>(
            QTest::currentDataTag() == QLatin1String("opt44100") ? "opt8000" : "opt44100");
        // The opt44100 row starts from opt8000 and the other rows from opt44100, so the tested
        // option is never the one already selected.
        QTest::mouseClick(other, Qt::LeftButton);
        auto* option = open_->control<QAbstractButton>(QTest::currentDataTag());
        QTest::mouseClick(option, Qt::LeftButton);
        QCOMPARE(labelText(*open_, "lblFreq"), fragment);
        // Counting the checked buttons shows that the earlier choice was let go; checking the
        // option alone would miss two selected at once.
        int selected = 0;
        for (const char* name : {"opt8000", "opt11025", "opt22500", "opt44100"}) {
            selected += open_->control<QAbstractButton>(name)->isChecked() ? 1 : 0;
        }
        QCOMPARE(selected, 1);
        QVERIFY(option->isChecked());
    }

    // The fragments are those expected after both clicks. For stereo then 8-bit, the 8-bit label
    // ends as " -8" and the stereo label ends empty, because the later choice wins.
    void exclusionSpeaksOnce_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("eightBitFragment");
        QTest::addColumn<QString>("stereoFragment");
        QTest::newRow("stereo then 8-bit") << "chkStereo"
                                           << "chk8bit"
                                           << " -8"
                                           << "";
        QTest::newRow("8-bit then stereo") << "chk8bit"
                                           << "chkStereo"
                                           << ""
                                           << " -z ";
    }

    void exclusionSpeaksOnce() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, eightBitFragment);
        QFETCH(QString, stereoFragment);
        QTest::mouseClick(open_->control<QAbstractButton>(qPrintable(first)), Qt::LeftButton);
        // One box alone conflicts with nothing, so the first click must stay silent.
        QVERIFY(open_->platform.callsTo("messageBox").empty());
        QTest::mouseClick(open_->control<QAbstractButton>(qPrintable(second)), Qt::LeftButton);
        const std::vector<std::string> boxes{std::string("messageBox [") +
                                             launch::kExclusionMessage + "] 64 [Corvalen]"};
        // Comparing the whole list also catches a second message raised while the first check box
        // is being cleared.
        QCOMPARE(open_->platform.callsTo("messageBox"), boxes);
        QVERIFY(open_->control<QAbstractButton>(qPrintable(second))->isChecked());
        QVERIFY(!open_->control<QAbstractButton>(qPrintable(first))->isChecked());
        QCOMPARE(labelText(*open_, "lbl8bit"), eightBitFragment);
        QCOMPARE(labelText(*open_, "lblStereo"), stereoFragment);
    }

    void playStartsThePlayer_data() { addTriggerRows(); }
    void playStartsThePlayer() {
        QFETCH(bool, byAccessKey);
        auto* files = open_->control<window::FileList>("File1");
        // Waits for the list to fill, since the next line needs row 0 to exist.
        QTRY_COMPARE(files->names(), QStringList{"song.spc"});
        files->setCurrentIndex(files->model()->index(0, 0));
        QTest::mouseClick(open_->control<QAbstractButton>("chkBuffer"), Qt::LeftButton);
        QTest::mouseClick(open_->control<QAbstractButton>("opt44100"), Qt::LeftButton);
        press("Command1", Qt::Key_P, byAccessKey);

        const std::string folder = songs_.path().toStdString();
        // The comparison fixes the order as well: the player is copied into the song's folder,
        // that folder is made current, then the program starts. The command line is "xxxx "
        // followed by " -q ", " -r 3 " and "song.spc", which is where the double spaces come from.
        const std::vector<std::string> expected{
            "ownDirectory", "copyFile /opt/corvalen/spcplay.exe -> " + folder + "/xxxx.exe",
            "setCurrentDirectory " + folder, "startProgram [xxxx  -q  -r 3 song.spc] style 0"};
        QTRY_COMPARE(sinceStartUp(), expected);
        QCOMPARE(labelText(*open_, "Label3"), QStringLiteral("xxxx  -q  -r 3 song.spc"));
        QVERIFY(!open_->control<QWidget>("Command1")->isEnabled());
    }

    void stopEnablesPlay_data() { addTriggerRows(); }
    void stopEnablesPlay() {
        QFETCH(bool, byAccessKey);
        // Puts Play in the state it has after a start, without starting anything, so that only
        // Stop can enable it again.
        open_->form->setPlayEnabled(false);
        press("Command2", Qt::Key_S, byAccessKey);
        QTRY_VERIFY(open_->control<QWidget>("Command1")->isEnabled());
        // Looking for the window is the sole call Stop makes here, and Play is enabled all the
        // same.
        QCOMPARE(sinceStartUp(), std::vector<std::string>{"FindWindowA null xxxx"});
    }

    void exitEndsTheProgram_data() { addTriggerRows(); }
    void exitEndsTheProgram() {
        QFETCH(bool, byAccessKey);
        press("Command3", Qt::Key_X, byAccessKey);
        // The recording platform only notes endProgram, so the test process lives on to check it.
        QTRY_COMPARE(sinceStartUp(), std::vector<std::string>{"endProgram"});
    }

    void closingTheWindowEndsTheProgram() {
        // Closing does not go through press, so the start-up calls have to be dropped here.
        open_->platform.calls.clear();
        QVERIFY(open_->form->close());
        QCOMPARE(sinceStartUp(), std::vector<std::string>{"endProgram"});
    }

    // Load ran the start-up handling once the controls existed, and the lists still show the
    // folder that was current before it.
    void loadRunsStartUp() {
        // Reads the record without clearing it, because the calls made while the form was being
        // built are the ones under test.
        QCOMPARE(open_->platform.callsTo("setCurrent"),
                 (std::vector<std::string>{"setCurrentDrive /opt/corvalen",
                                           "setCurrentDirectory /opt/corvalen"}));
        QCOMPARE(open_->form->directoryPath(), songs_.path().toStdString());
        QCOMPARE(open_->control<window::FileList>("File1")->path(), songs_.path());
    }

    void platformFailureIsShownAndProgramGoesOn() {
        open_->platform.failing = {"copyFile"};
        // Has to exist before the click: the box opens and is answered while the click is still
        // being handled, and its contents are read straight after.
        BoxAnswerer answerer;
        QTest::mouseClick(open_->control<QAbstractButton>("Command1"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), 1u);
        const SeenBox& box = answerer.seen.front();
        QCOMPARE(box.title, QStringLiteral("Corvalen"));
        // The message must name the target file in the system's own separators, so the expected
        // path is converted before the search.
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(songs_.filePath("xxxx.exe"))),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains("scripted failure"), qPrintable(box.text));
        // The handling ended at the failure: nothing started, Play still enabled.
        QVERIFY(open_->platform.callsTo("startProgram").empty());
        QVERIFY(open_->control<QWidget>("Command1")->isEnabled());
        QCOMPARE(labelText(*open_, "Label3"), QString());

        open_->platform.failing.clear();
        QTest::mouseClick(open_->control<QAbstractButton>("Command1"), Qt::LeftButton);
        // The same form recovers once copying works again. A count of one covers both clicks, so
        // the failed one started nothing.
        QCOMPARE(open_->platform.callsTo("startProgram").size(), 1u);
    }

  private:
    // Shared by the Play, Stop and Exit tests, each of which runs once per way of pressing its
    // button.
    static void addTriggerRows() {
        QTest::addColumn<bool>("byAccessKey");
        QTest::newRow("mouse click") << false;
        QTest::newRow("access key") << true;
    }

    // An access key presses its button as a click does, after the button has shown itself
    // pressed for a moment; the checks wait for it.
    void press(const char* button, Qt::Key key, bool byAccessKey) {
        // Forgets start-up and any earlier clicks of the test, so that sinceStartUp holds only
        // what this press causes.
        open_->platform.calls.clear();
        if (byAccessKey) {
            // The key goes to the form rather than the button, so the form itself has to find the
            // button from Alt and the letter; button is not used on this path.
            QTest::keyClick(open_->form.get(), key, Qt::AltModifier);
        } else {
            QTest::mouseClick(open_->control<QAbstractButton>(button), Qt::LeftButton);
        }
    }

    // Holds everything since the record was last cleared, so a test must call press or clear it
    // first; otherwise the start-up calls are included.
    std::vector<std::string> sinceStartUp() const { return open_->platform.calls; }

    QTemporaryDir songs_;
    std::unique_ptr<OpenForm> open_;
};

// Lets the list in window_tests.hpp create this class without seeing its definition. The moc
// include below has to follow the class, because the generated code needs its full definition.
std::unique_ptr<QObject> makeWiringTest() { return std::make_unique<WiringTest>(); }

}  // namespace corvalen::testing

#include "wiring_test.moc"
