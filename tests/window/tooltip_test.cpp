// Hovering a name in File1, whose width cuts long names: the tooltip shows the whole name and
// what the song's tag says, decoded, with nothing in it acting as markup or control.

#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

#include "tagged_spc.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

namespace {

void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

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
        // The pointer resting on the name, as the view sees it.
        const QRect row = files->visualRect(files->model()->index(0, 0));
        QHelpEvent hover(QEvent::ToolTip, row.center(),
                         files->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(files->viewport(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QTextDocument tooltip;
        tooltip.setHtml(QToolTip::text());
        QCOMPARE(tooltip.toPlainText(), shown);
        QToolTip::hideText();
    }

  private:
    QTemporaryDir root_;
    int folders_ = 0;
};

std::unique_ptr<QObject> makeToolTipTest() { return std::make_unique<ToolTipTest>(); }

}  // namespace corvalen::testing

#include "tooltip_test.moc"
