#include "window/qt/control_factory.hpp"

#include <QShortcutEvent>
#include <QStyle>
#include <algorithm>

#include "window/qt/twips.hpp"

namespace corvalen::window {

namespace {

// Whether the control's caption, drawn with `metrics`, fits inside it: beside the box or circle
// for check boxes and option buttons, within the frame's margins for push buttons. Measured
// from the font alone, so that trying a size costs no relayout of the window.
bool captionFits(const QAbstractButton* control, const QFontMetrics& metrics) {
    const QStyle* style = control->style();
    const QString shown = QString(control->text()).remove(QLatin1Char('&'));
    int width = metrics.horizontalAdvance(shown);
    int height = metrics.height();
    if (qobject_cast<const QPushButton*>(control)) {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
        width += 2 * margin;
        height += margin;
    } else {
        const bool round = qobject_cast<const QRadioButton*>(control) != nullptr;
        const int indicator = style->pixelMetric(
            round ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
            control);
        width += indicator + style->pixelMetric(round ? QStyle::PM_RadioButtonLabelSpacing
                                                      : QStyle::PM_CheckBoxLabelSpacing,
                                                nullptr, control);
        height = std::max(height, indicator);
    }
    return width <= control->width() && height <= control->height();
}

// A classic check box or option button answers a click anywhere in its area, not only on its
// box and caption: the red area to the right of a short caption belongs to the control too.
template <typename Button>
class WholeAreaButton : public Button {
  public:
    using Button::Button;

  protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A push button that its marked letter (Alt+P) presses at once, in the order the keys came.
// Qt's own buttons press themselves 100 ms after the key, to be seen going down and up: Play,
// Stop, Play typed within those 100 ms then reached a Play still disabled by the first, and
// the last Play was lost.
class KeyedButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QPushButton::event(event);
        if (isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            click();
        }
        return true;
    }
};

}  // namespace

void place(QWidget* widget, const char* name, TwipsBox box) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(twipsRect(box));
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Buttons of every kind paint their background in the Button role, other widgets in Window.
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, TwipsBox box) {
    auto* button = new KeyedButton(QString::fromLatin1(caption), parent);
    place(button, name, box);
    // Enter presses the button that has the focus, never a default button elsewhere.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* makeCheckBox(QWidget* parent, const launch::CheckBoxControl& control, TwipsBox box) {
    auto* check = new WholeAreaButton<QCheckBox>(QString::fromLatin1(control.caption), parent);
    place(check, control.name, box);
    paintBackground(check, kOptionRed);
    return check;
}

QRadioButton* makeOption(QWidget* parent, const launch::RateOptionControl& control, TwipsBox box) {
    auto* option = new WholeAreaButton<QRadioButton>(QString::fromLatin1(control.caption), parent);
    place(option, control.name, box);
    paintBackground(option, kOptionRed);
    return option;
}

QLabel* makeHiddenLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setVisible(false);
    return label;
}

void fitCaptionFont(QWidget* form, const QList<QAbstractButton*>& captioned) {
    // Qt's usual size for the controls of a desktop.
    constexpr int kLargestTenths = 90;
    QFont font = form->font();
    const auto sized = [&font](int tenths) {
        font.setPointSizeF(tenths / 10.0);
        return font;
    };
    const int tenths = captionFontTenths(kLargestTenths, [&](int tried) {
        const QFontMetrics metrics(sized(tried));
        const auto fits = [&metrics](const QAbstractButton* c) { return captionFits(c, metrics); };
        return std::all_of(captioned.begin(), captioned.end(), fits);
    });
    form->setFont(sized(tenths));
}

}  // namespace corvalen::window
