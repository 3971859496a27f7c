// The message boxes the platform asks the window for, and how a failing handling is told to
// the user.

#include "window/qt/message_box.hpp"

#include "box_answerer.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

// Provokes message boxes in two ways, through the hook handed to the platform layer and through an
// error thrown inside runHandling, and checks what the user would have seen. Each test creates a
// BoxAnswerer before a box can appear and afterwards reads the boxes from its seen list. Checking
// the length of that list first keeps front() from being called on an empty one and shows that no
// second box came up.
class MessageBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void platformBox_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("information") << 64 << "Corvalen" << QMessageBox::Information << "Corvalen";
        QTest::newRow("OK alone") << 0 << "Corvalen" << QMessageBox::NoIcon << "Corvalen";
        // An empty title falls back to the program's name, while "Notice" in the next row is kept.
        QTest::newRow("no title") << 0 << "" << QMessageBox::NoIcon << "Corvalen";
        QTest::newRow("own title") << 64 << "Notice" << QMessageBox::Information << "Notice";
    }

    // The box the platform layer shows through the hooks main() hands it.
    void platformBox() {
        QFETCH(int, style);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QString, shownTitle);
        BoxAnswerer answerer;
        const platform::UserInterfaceHooks hooks = window::qtUserInterfaceHooks();
        const int answer = hooks.messageBox("Error posting message.", style, title.toStdString());
        QCOMPARE(answer, platform::IDOK);
        QCOMPARE(answerer.seen.size(), 1u);
        const SeenBox& box = answerer.seen.front();
        QCOMPARE(box.text, QStringLiteral("Error posting message."));
        QCOMPARE(box.title, shownTitle);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.buttonCount, 1);
        QCOMPARE(box.modality, Qt::ApplicationModal);
    }

    void failingHandlingIsToldAndEnds() {
        BoxAnswerer answerer;
        bool reachedEnd = false;
        // runHandling must catch the error, show it and return false; an exception leaving it
        // would fail the test before the checks below.
        const bool finished = window::runHandling([&] {
            throw platform::PlatformError("Cannot copy the player to", "/music/new songs/xxxx.exe",
                                          "Permission denied");
            reachedEnd = true;
        });
        QVERIFY(!finished);
        QVERIFY(!reachedEnd);
        QCOMPARE(answerer.seen.size(), 1u);
        QCOMPARE(answerer.seen.front().title, QStringLiteral("Corvalen"));
        // The three parts of the error are joined as the action, the path in quotes and the
        // reason. The path is expected with the platform's own separators.
        QCOMPARE(answerer.seen.front().text,
                 QStringLiteral("Cannot copy the player to \"%1\": Permission denied")
                     .arg(QDir::toNativeSeparators("/music/new songs/xxxx.exe")));
        // A handling that ends normally returns true and adds no box, so the count stays at one.
        QVERIFY(window::runHandling([] {}));
        QCOMPARE(answerer.seen.size(), 1u);
    }

    // A path far longer than a line is broken between its folders and the box stays on the
    // screen; a name that looks like markup is shown as it is spelt.
    void longPathsAreBrokenAndNamesShownAsSpelt() {
        // Each added folder is 23 characters, so 6 + 18 * 23 = 420 ends the loop, well past the
        // length of a line.
        QString folder = "/music";
        while (folder.size() < 400) folder += "/a_folder_among_many<b>";
        const QString path = folder + "/<b>loud</b>.spc";
        BoxAnswerer answerer;
        window::runHandling([&] {
            throw platform::PlatformError("Cannot open the song", path.toStdString(),
                                          "No such file or directory");
        });
        QCOMPARE(answerer.seen.size(), 1u);
        const SeenBox& box = answerer.seen.front();
        // As rich text, the "<b>" in the names would turn into bold type and vanish from the path
        // shown.
        QCOMPARE(box.format, Qt::PlainText);
        QVERIFY2(box.width <= box.screenWidth,
                 qPrintable(QString("%1 > %2").arg(box.width).arg(box.screenWidth)));
        // A label wraps at spaces, so one long unbroken word could push the box past the screen.
        // Splitting at both newlines and spaces measures the longest such piece.
        for (const QString& line : box.text.split('\n')) {
            for (const QString& word : line.split(' '))
                QVERIFY2(word.size() <= 60, qPrintable(word));
        }
        // Taking the newlines out must give back the exact message, so breaking a path may insert
        // newlines but may not drop or replace a character.
        QString joined = box.text;
        joined.remove('\n');
        QCOMPARE(
            joined,
            QStringLiteral("Cannot open the song \"%1\": No such file or directory").arg(path));
    }
};

std::unique_ptr<QObject> makeMessageBoxTest() { return std::make_unique<MessageBoxTest>(); }

}  // namespace corvalen::testing

#include "message_box_test.moc"
