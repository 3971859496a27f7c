// Form1 against its layout table: every control's kind, caption, place, size, colour and focus
// order, the window's own frame, and the hidden labels.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStyle>

#include "window/qt/twips.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

namespace {

// Opens a fresh Form1 for each test function and each table row, then compares what the live
// widgets report with a layout written in twips. pixelsFromTwips turns those figures into the
// pixel rectangles Qt works in, and backgroundOf reads the colour a widget would fill itself with.
// The rows for controls and hiddenLabels are named after the widgets, so those tests find their
// widget through the current row's tag. The placing rule for small screens is checked as plain
// arithmetic, with no window involved.
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make one pixel. The division drops any
// remainder, but the figures used in this class are multiples of 15: 7335 by 2535 gives exactly
// 489 by 169.
QRect pixelsFromTwips(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Tells which colour would be painted, not that it is: without autoFillBackground the palette's
// colour may never reach the screen, so the callers check that flag as well.
QColor backgroundOf(const QWidget* widget) {
    return widget->palette().color(widget->backgroundRole());
}

}  // namespace

class FormTableTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init before each test function and again for each data row, so no row inherits
    // focus, checks or position from the one before.
    void init() { open_ = std::make_unique<OpenForm>(); }
    void cleanup() { open_.reset(); }

    void windowFrame() {
        window::Form1& form = *open_->form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Corvalen v0.3"));
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.size(), pixelsFromTwips(2325, 2415, 7335, 2535).size());
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.autoFillBackground());
        QCOMPARE(backgroundOf(&form), kBlue);
        const QIcon icon = form.windowIcon();
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
        // RGB32 ignores alpha, so the set below counts colours alone and not the same colour at
        // different opacities.
        QImage pixels = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) colours.insert(pixels.pixel(x, y));
        QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }

    // The client area stands where the layout puts it; a window manager may move it only by
    // its own frame's size, which it reports.
    void windowPosition() {
        window::Form1& form = *open_->form;
        const QRect wanted = pixelsFromTwips(2325, 2415, 7335, 2535);
        // A window manager places windows asynchronously, so the geometry is polled until it
        // matches or time runs out. geometry() leaves out the frame, so it can be held against the
        // layout's own place.
        QTRY_COMPARE(form.geometry(), wanted);
    }

    // A screen scaled up has less room than the layout's place needs: the window then goes in
    // the middle of the screen's free area, never past its edges.
    void windowStaysOnAScreenWithLessRoom_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect wanted = pixelsFromTwips(2325, 2415, 7335, 2535);
        QTest::newRow("room enough") << QRect(0, 0, 1280, 1024) << wanted;
        // The wanted right edge, 155 + 489 = 644, passes 640, so the window is centred: (640 -
        // 489) / 2 = 75 and (512 - 169) / 2 = 171, with the halves dropped.
        QTest::newRow("scaled twice")
            << QRect(0, 0, 640, 512) << QRect(QPoint(75, 171), wanted.size());
        // The wanted left edge, 155, lies under the panel. Centring starts from the free area's
        // own corner: 200 + (1080 - 489) / 2 = 495 across and (1024 - 169) / 2 = 427 down.
        QTest::newRow("panel on the left")
            << QRect(200, 0, 1080, 1024) << QRect(QPoint(495, 427), wanted.size());
        // Centring would put the corner at negative coordinates, as 400 - 489 and 100 - 169 are
        // below zero. It stops at 32 instead, the figure passed as the third argument.
        QTest::newRow("smaller than the window")
            << QRect(0, 0, 400, 100) << QRect(QPoint(32, 32), wanted.size());
    }
    void windowStaysOnAScreenWithLessRoom() {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        const QRect wanted = pixelsFromTwips(2325, 2415, 7335, 2535);
        QCOMPARE(window::placedOnScreen(wanted, available, 32), placed);
        // A window wider than the free area cannot lie inside it, so the last row, 489 against
        // 400, is excused here.
        QVERIFY(available.isEmpty() || placed.width() > available.width() ||
                available.contains(placed));
    }

    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("red");
        auto row = [](const char* name, const char* kind, const char* caption, int left, int top,
                      int width, int height, bool red) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromLatin1(caption)
                                << pixelsFromTwips(left, top, width, height) << red;
        };
        row("Command1", "QPushButton", "&Play", 3600, 120, 975, 615, false);
        row("File1", "corvalen::window::FileList", "", 2160, 120, 1335, 2205, false);
        row("chk8bit", "QCheckBox", "8-Bit Sound", 3720, 840, 2415, 375, true);
        row("chkBuffer", "QCheckBox", "Sound Buffering", 3720, 1200, 2415, 375, true);
        row("opt8000", "QRadioButton", "8000hz", 6120, 840, 1095, 375, true);
        row("opt11025", "QRadioButton", "11025hz", 6120, 1200, 1095, 375, true);
        row("opt22500", "QRadioButton", "22500hz", 6120, 1560, 1095, 375, true);
        row("opt44100", "QRadioButton", "44100hz", 6120, 1920, 1095, 375, true);
        row("chkASDR", "QCheckBox", "Disable ADSR/GAIN Effects", 3720, 1560, 2415, 375, true);
        row("chkStereo", "QCheckBox", "Stereo Sound", 3720, 1920, 2415, 375, true);
        row("Label1", "QLabel", "", 3600, 840, 135, 1455, true);
        row("Command3", "QPushButton", "E&xit", 5880, 120, 1215, 615, false);
        row("Dir1", "corvalen::window::DirectoryList", "", 120, 480, 1935, 1830, false);
        row("Drive1", "corvalen::window::DriveList", "", 120, 120, 1935, 315, false);
        row("Command2", "QPushButton", "&Stop", 4680, 120, 1095, 615, false);
    }

    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        QFETCH(bool, red);
        auto* widget = open_->control<QWidget>(QTest::currentDataTag());
        QVERIFY(widget);
        // className gives the namespace too, which is why the three lists are spelt in full in the
        // table.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->geometry(), place);
        QVERIFY(widget->isVisible());
        // The lists are neither buttons nor labels, so the empty caption in their rows is not
        // compared.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), caption);
        }
        // Red counts only when the widget also fills its background. A false row therefore passes
        // for a widget that fills with another colour or does not fill at all.
        QCOMPARE(widget->autoFillBackground() && backgroundOf(widget) == kRed, red);
    }

    // A caption is whole when its text, with the box or circle in front of it, fits the width.
    void captionsFitTheirControls() {
        for (auto* button : open_->form->findChildren<QAbstractButton*>()) {
            // The ampersand marks the shortcut letter and takes no width on screen, so "E&xit" is
            // measured as "Exit".
            const QString shown = QString(button->text()).remove(QLatin1Char('&'));
            int needed = button->fontMetrics().horizontalAdvance(shown);
            if (!qobject_cast<QPushButton*>(button)) {
                needed += button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                          button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            }
            QVERIFY2(needed <= button->width(), qPrintable(button->objectName()));
            QVERIFY2(button->fontMetrics().height() <= button->height(),
                     qPrintable(button->objectName()));
        }
    }

    void focusOrder() {
        const QStringList expected{"Command1", "File1",    "chk8bit",  "chkBuffer", "opt8000",
                                   "opt11025", "opt22500", "opt44100", "chkASDR",   "chkStereo",
                                   "Command3", "Dir1",     "Drive1",   "Command2"};
        QStringList chain;
        QWidget* start = open_->control<QWidget>("Command1");
        QWidget* widget = start;
        // The focus chain is a ring, so the walk ends on coming back to Command1. The size limit
        // stops it after one name too many, so a chain that never returns while adding names fails
        // the comparison instead of looping on.
        do {
            // The ring also holds the form itself and may hold unnamed inner parts of controls;
            // only named, visible widgets that Tab can reach count.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() &&
                !widget->objectName().isEmpty() && widget->objectName() != "Form1") {
                chain.append(widget->objectName());
            }
            widget = widget->nextInFocusChain();
        } while (widget != start && chain.size() <= expected.size());
        QCOMPARE(chain, expected);
        // Labels, shown or hidden, never take the focus.
        for (auto* label : open_->form->findChildren<QLabel*>()) {
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        }
    }

    void opensWithFocusOnPlay() {
        // focusWidget() is null while no window of the application is active, so activation has to
        // come first.
        QVERIFY(QTest::qWaitForWindowActive(open_->form.get()));
        QTRY_COMPARE(QApplication::focusWidget(), open_->control<QWidget>("Command1"));
    }

    void hiddenLabels_data() {
        QTest::addColumn<QString>("startText");
        QTest::newRow("lbl8bit") << "";
        QTest::newRow("lblBuffer") << "";
        QTest::newRow("lblADSR") << "";
        QTest::newRow("lblStereo") << "";
        // The spaces around the text are part of the expected value.
        QTest::newRow("lblFreq") << " -r 2 ";
        QTest::newRow("Label3") << "";
    }

    void hiddenLabels() {
        QFETCH(QString, startText);
        auto* label = open_->control<QLabel>(QTest::currentDataTag());
        QVERIFY(label);
        // isHidden is the stronger check: it tells that the label itself was hidden, while
        // isVisible is also false when just a parent is not shown.
        QVERIFY(label->isHidden());
        QVERIFY(!label->isVisible());
        QCOMPARE(label->text(), startText);
    }

    void startState() {
        // The name doubles as the failure message, which tells the controls of this loop apart.
        for (const char* name :
             {"chk8bit", "chkBuffer", "chkASDR", "chkStereo", "opt8000", "opt11025", "opt44100"}) {
            QVERIFY2(!open_->control<QAbstractButton>(name)->isChecked(), name);
        }
        QVERIFY(open_->control<QAbstractButton>("opt22500")->isChecked());
        QVERIFY(open_->control<QAbstractButton>("Command1")->isEnabled());
    }

  private:
    std::unique_ptr<OpenForm> open_;
};

std::unique_ptr<QObject> makeFormTableTest() { return std::make_unique<FormTableTest>(); }

}  // namespace corvalen::testing

#include "form_table_test.moc"
