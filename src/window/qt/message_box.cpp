#include "window/qt/message_box.hpp"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "box_text.hpp"
#include "launch/player_launch.hpp"
#include "window/qt/file_system_text.hpp"
#include "window/window_texts.hpp"

namespace corvalen::window {

namespace {

QMessageBox::Icon iconForStyle(int style) {
    // The icon is the style's second hex digit, as the style numbers have always been written.
    switch (style & 0xF0) {
        case 16:
            return QMessageBox::Critical;
        case 32:
            return QMessageBox::Question;
        case 48:
            return QMessageBox::Warning;
        case platform::MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QString titleOrDefault(const std::string& title) {
    return QString::fromStdString(title.empty() ? launch::kApplicationTitle : title);
}

int runModal(QMessageBox::Icon icon, const std::string& text, const QString& title) {
    // The box wraps at blanks, but would grow past the screen's edge for a long path.
    QMessageBox box(icon, title, QString::fromStdString(breakLongWords(text, kBoxLineWidth)),
                    QMessageBox::Ok, QApplication::activeWindow());
    // A name is shown as it is spelt, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return platform::IDOK;
}

}  // namespace

int showMessageBox(const std::string& prompt, int style, const std::string& title) {
    return runModal(iconForStyle(style), prompt, titleOrDefault(title));
}

void showPlatformError(const platform::PlatformError& error) {
    const std::string shownPath =
        error.path().empty()
            ? std::string()
            : displayText(QDir::toNativeSeparators(fromPlatformText(error.path()))).toStdString();
    runModal(QMessageBox::Critical, failureText(error.operation(), shownPath, error.reason()),
             titleOrDefault({}));
}

bool runHandling(const std::function<void()>& handling) {
    return runReporting(handling, showPlatformError);
}

platform::UserInterfaceHooks qtUserInterfaceHooks() {
    return {
        .messageBox = showMessageBox,
        // Leaving the event loop lets main() return and every object end in order.
        .endProgram = [] { QCoreApplication::exit(0); },
    };
}

}  // namespace corvalen::window
