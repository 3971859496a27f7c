// Hovering a name in File1, whose width cuts long names: the tooltip shows the whole name and
// what the song's tag says, decoded, with nothing in it acting as markup or control.

#include <QAbstractButton>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "tagged_spc.hpp"
#include "window/song_details.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

namespace {

void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The pointer resting on row `row` of `files`, as the view sees it.
void hover(window::FileList& files, int row) {
    const QRect rect = files.visualRect(files.model()->index(row, 0));
    const QPoint global = files.viewport()->mapToGlobal(rect.center());
    QCursor::setPos(global);
    QHelpEvent event(QEvent::ToolTip, rect.center(), global);
    QApplication::sendEvent(files.viewport(), &event);
}

QString shownToolTip() {
    QTextDocument tooltip;
    tooltip.setHtml(QToolTip::text());
    return tooltip.toPlainText();
}

// A file system whose reads wait until it is let go (or a quarter of a minute has passed).
struct SlowFiles {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;

    void letGo() { set(true); }
    void close() { set(false); }
    void set(bool isOpen) {
        std::lock_guard lock(mutex);
        open = isOpen;
        changed.notify_all();
    }
};

}  // namespace

class ToolTipTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(root_.isValid()); }

    void showsTheWholeNameAndTheTag_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");  // the tooltip's lines as plain text
        const auto spc = [](const SongTagFields& fields) {
            const std::vector<std::uint8_t> file = makeTaggedSpc(fields);
            return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
        };
        const QString longName = "snesfm-Track 07 - The Long Way Home (Extended Mix).spc";
        QTest::newRow("ID666 tag")
            << longName
            << spc({.title = "The Long Way Home",
                    .game = "Snes FM",
                    .artist = "A. Composer",
                    .lengthSeconds = 95})
            << longName +
                   "\nTitle: The Long Way Home\nGame: Snes FM\nArtist: A. Composer\n"
                   "Length: 1:35";
        QTest::newRow("Shift-JIS and Latin-1 fields")
            << "chrono.spc" << spc({.title = "\x83\x4E\x83\x8D\x83\x6D", .game = "Caf\xE9 au lait"})
            << "chrono.spc\nTitle: クロノ\nGame: Café au lait";
        QTest::newRow("xid6 title longer than the header's")
            << "long.spc"
            << spc({.title = "Cut", .extendedTitle = "A title longer than the header's 32 bytes"})
            << "long.spc\nTitle: A title longer than the header's 32 bytes";
        QTest::newRow("markup and controls stay text")
            << "<b>bold<br>.spc" << spc({.title = "<i>x</i>\x1B[31m", .artist = "a\rb"})
            << "<b>bold<br>.spc\nTitle: <i>x</i>\\x1B[31m\nArtist: a\\rb";
        QByteArray state(300000, '\0');
        state.replace(0, 26, "ZSNES Save State File V0.6");
        QTest::newRow("save state") << "game.zst" << state << "game.zst";
        QTest::newRow("cut-short SPC")
            << "cut.spc" << spc({.title = "Cut"}).left(0x10000) << "cut.spc";
        QTest::newRow("text file") << "notes.spc" << QByteArray("just notes") << "notes.spc";
    }

    void showsTheWholeNameAndTheTag() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString folder = root_.filePath(QString::number(++folders_));
        QVERIFY(QDir().mkpath(folder));
        writeBytes(folder + "/" + name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{name});
        hover(*files, 0);
        // A busy machine may take longer than the hover waits: then the tag follows the name.
        QTRY_COMPARE(shownToolTip(), shown);
        QToolTip::hideText();
    }

    // A tag on a file system that takes seconds to answer (a network share, a sleeping disk):
    // the window goes on answering, the tooltip shows the name at once and the tag when it
    // has been read, and a tooltip taken away meanwhile is not brought back.
    void aSlowFileSystemNeverHoldsTheWindowUp() {
        const QString folder = root_.filePath(QString::number(++folders_));
        QVERIFY(QDir().mkpath(folder));
        writeBytes(folder + "/slow.spc", makeTaggedSpc({.title = "Far Away"}));
        writeBytes(folder + "/later.spc", makeTaggedSpc({.title = "Later"}));
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), (QStringList{"later.spc", "slow.spc"}));
        auto slow = std::make_shared<SlowFiles>();
        files->readDetailsWith([slow](const std::filesystem::path& file, const std::string& name) {
            std::unique_lock lock(slow->mutex);
            slow->changed.wait_for(lock, std::chrono::seconds(15), [&] { return slow->open; });
            return window::songDetailLines(file, name);
        });

        QElapsedTimer waited;
        waited.start();
        hover(*files, 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownToolTip(), QString("slow.spc"));
        auto* box = open.control<QAbstractButton>("chkStereo");
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        // The click took the tip away; the pointer comes back to rest on the name.
        hover(*files, 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownToolTip(), QString("slow.spc"));
        QVERIFY2(waited.elapsed() < 10000, "the window waited for the slow file");

        slow->letGo();
        QTRY_COMPARE(shownToolTip(), QString("slow.spc\nTitle: Far Away"));
        QToolTip::hideText();

        // Hovered while the tag is on its way, then left: the tag arrives to no tooltip.
        slow->close();
        hover(*files, 0);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(shownToolTip(), QString("later.spc"));
        QCursor::setPos(files->mapToGlobal(QPoint(files->width() + 40, 0)));
        QToolTip::hideText();
        slow->letGo();
        QTest::qWait(500);
        QVERIFY(!QToolTip::isVisible());
        hover(*files, 0);
        QTRY_COMPARE(shownToolTip(), QString("later.spc\nTitle: Later"));
        QToolTip::hideText();
    }

  private:
    QTemporaryDir root_;
    int folders_ = 0;
};

std::unique_ptr<QObject> makeToolTipTest() { return std::make_unique<ToolTipTest>(); }

}  // namespace corvalen::testing

#include "tooltip_test.moc"
