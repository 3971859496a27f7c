// What the window looks like on screen: its size and its colours, kept as a picture.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "window_tests.hpp"

namespace corvalen::testing {

class RenderTest : public QObject {
    Q_OBJECT

  private slots:
    void rendersAtItsSizeWithItsColours() {
        QTemporaryDir songs;
        QFile song(songs.filePath("song.spc"));
        QVERIFY(song.open(QIODevice::WriteOnly));
        OpenForm open(songs.path());
        QTRY_COMPARE(open.control<window::FileList>("File1")->names(), QStringList{"song.spc"});
        const QImage shot = open.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QDir().mkpath(QStringLiteral(ARTIFACT_DIR));
        const QString file = QStringLiteral(ARTIFACT_DIR "/form1.png");
        QVERIFY2(shot.save(file), qPrintable(file));
        qInfo("picture of the window: %s", qPrintable(file));

        QCOMPARE(shot.size(), QSize(489, 169));
        const QRgb blue = qRgb(0, 0, 255);
        const QRgb red = qRgb(255, 0, 0);
        // The window's own background: corners and the gap between the lists and the buttons.
        QCOMPARE(shot.pixel(2, 2), blue);
        QCOMPARE(shot.pixel(486, 166), blue);
        QCOMPARE(shot.pixel(237, 60), blue);
        // Label1's strip and the empty right end of a check box are red.
        QCOMPARE(shot.pixel(244, 80), red);
        QCOMPARE(shot.pixel(404, 70), red);
        // The file list is not painted over: its inside is light.
        QVERIFY(qGray(shot.pixel(190, 100)) > 200);
    }
};

std::unique_ptr<QObject> makeRenderTest() { return std::make_unique<RenderTest>(); }

}  // namespace corvalen::testing

#include "render_test.moc"
