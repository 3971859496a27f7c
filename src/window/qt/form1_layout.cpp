// How Form1 looks: its frame, where each control sits (in twips), and the focus order.

#include <QGuiApplication>
#include <QScreen>

#include "window/qt/control_factory.hpp"
#include "window/qt/corvalen_icon.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/twips.hpp"

namespace corvalen::window {

void Form1::buildFrame() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(corvalenIcon());
    paintBackground(this, kFormBlue);
    // A fixed frame: the layout is drawn for one size, so the window offers no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Room for a frame's title bar and edges around the client area.
    constexpr int kFrameRoom = 32;
    QRect client = twipsRect(kFormClient);
    if (const QScreen* shown = QGuiApplication::primaryScreen())
        client = placedOnScreen(client, shown->availableGeometry(), kFrameRoom);
    setGeometry(client);
    setFixedSize(client.size());
}

void Form1::buildControls() {
    const auto button = [this](const char* name) {
        const ControlPlace& row = controlPlace(name);
        return makeButton(this, row.name, row.caption, row.box);
    };
    const auto placed = [this](QWidget* widget, const char* name) {
        place(widget, name, controlPlace(name).box);
    };
    Command1 = button("Command1");
    Command2 = button("Command2");
    Command3 = button("Command3");

    File1 = new FileList(QString::fromLatin1(kSoundFilePatterns), this);
    placed(File1, "File1");
    Dir1 = new DirectoryList(this);
    placed(Dir1, "Dir1");
    Drive1 = new DriveList(this);
    placed(Drive1, "Drive1");

    using launch::CheckBox;
    using launch::RateOption;
    const auto box = [this](CheckBox which) {
        const launch::CheckBoxControl& control = launch::control(which);
        return makeCheckBox(this, control, controlPlace(control.name).box);
    };
    chk8bit = box(CheckBox::EightBit);
    chkBuffer = box(CheckBox::Buffer);
    chkASDR = box(CheckBox::Adsr);
    chkStereo = box(CheckBox::Stereo);

    const auto rate = [this](RateOption which) {
        const launch::RateOptionControl& control = launch::control(which);
        return makeOption(this, control, controlPlace(control.name).box);
    };
    opt8000 = rate(RateOption::Hz8000);
    opt11025 = rate(RateOption::Hz11025);
    opt22500 = rate(RateOption::Hz22050);
    opt44100 = rate(RateOption::Hz44100);
    rateGroup_ = new QButtonGroup(this);
    rateGroup_->setExclusive(true);
    for (QRadioButton* option : {opt8000, opt11025, opt22500, opt44100}) {
        rateGroup_->addButton(option);
    }

    // The red strip down the left edge of the check boxes.
    Label1 = new QLabel(this);
    placed(Label1, "Label1");
    paintBackground(Label1, kOptionRed);

    fitCaptionFont(this, {Command1, Command2, Command3, chk8bit, chkBuffer, chkASDR, chkStereo,
                          opt8000, opt11025, opt22500, opt44100});
}

void Form1::buildHiddenLabels() {
    lbl8bit = makeHiddenLabel(this, launch::controlName(launch::Label::EightBit));
    lblBuffer = makeHiddenLabel(this, launch::controlName(launch::Label::Buffer));
    lblADSR = makeHiddenLabel(this, launch::controlName(launch::Label::Adsr));
    lblStereo = makeHiddenLabel(this, launch::controlName(launch::Label::Stereo));
    lblFreq = makeHiddenLabel(this, launch::controlName(launch::Label::Frequency));
    Label3 = makeHiddenLabel(this, launch::controlName(launch::Label::Command));
}

void Form1::setFocusOrder() {
    // The layout table's order (see form_layout.hpp). The labels hold places in it too (the
    // hidden ones among them) but never take the focus, so they are left out here.
    QList<QWidget*> order;
    for (const ControlPlace& row : kFormControls) {
        if (takesFocus(row.kind))
            order.append(findChild<QWidget*>(QLatin1String(row.name), Qt::FindDirectChildrenOnly));
    }
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    Command1->setFocus();
}

}  // namespace corvalen::window
