// How Form1 looks: its frame, where each control sits (in twips), and the focus order.

#include "window/control_factory.hpp"
#include "window/corvalen_icon.hpp"
#include "window/form1.hpp"
#include "window/twips.hpp"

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
    const QRect client = twipsRect(2325, 2415, 7335, 2535);
    setGeometry(client);
    setFixedSize(client.size());
}

void Form1::buildControls() {
    Command1 = makeButton(this, "Command1", "&Play", {3600, 120, 975, 615});
    Command2 = makeButton(this, "Command2", "&Stop", {4680, 120, 1095, 615});
    Command3 = makeButton(this, "Command3", "E&xit", {5880, 120, 1215, 615});

    File1 = new FileList(QString::fromLatin1(kSoundFilePatterns), this);
    place(File1, "File1", {2160, 120, 1335, 2205});
    Dir1 = new DirectoryList(this);
    place(Dir1, "Dir1", {120, 480, 1935, 1830});
    Drive1 = new DriveList(this);
    place(Drive1, "Drive1", {120, 120, 1935, 315});

    using launch::CheckBox;
    using launch::RateOption;
    chk8bit = makeCheckBox(this, launch::control(CheckBox::EightBit), {3720, 840, 2415, 375});
    chkBuffer = makeCheckBox(this, launch::control(CheckBox::Buffer), {3720, 1200, 2415, 375});
    chkASDR = makeCheckBox(this, launch::control(CheckBox::Adsr), {3720, 1560, 2415, 375});
    chkStereo = makeCheckBox(this, launch::control(CheckBox::Stereo), {3720, 1920, 2415, 375});

    opt8000 = makeOption(this, launch::control(RateOption::Hz8000), {6120, 840, 1095, 375});
    opt11025 = makeOption(this, launch::control(RateOption::Hz11025), {6120, 1200, 1095, 375});
    opt22500 = makeOption(this, launch::control(RateOption::Hz22050), {6120, 1560, 1095, 375});
    opt44100 = makeOption(this, launch::control(RateOption::Hz44100), {6120, 1920, 1095, 375});
    rateGroup_ = new QButtonGroup(this);
    rateGroup_->setExclusive(true);
    for (QRadioButton* option : {opt8000, opt11025, opt22500, opt44100}) {
        rateGroup_->addButton(option);
    }

    // The red strip down the left edge of the check boxes.
    Label1 = new QLabel(this);
    place(Label1, "Label1", {3600, 840, 135, 1455});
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
    // The window's own tab order, which is not the order on screen: the controls were placed
    // in this order when the window was drawn, and keyboard users of the program know it.
    // The labels hold places in it too (the hidden ones among them) but never take the focus,
    // so they are left out here.
    const QList<QWidget*> order{Command1, File1,    chk8bit,  chkBuffer, opt8000,
                                opt11025, opt22500, opt44100, chkASDR,   chkStereo,
                                Command3, Dir1,     Drive1,   Command2};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    Command1->setFocus();
}

}  // namespace corvalen::window
