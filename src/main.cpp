// Corvalen: a small desktop front end that plays SPC music files and save states with the
// player program that lies beside it.

#include <QApplication>
#include <iostream>
#include <optional>

#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "window/program_arguments.hpp"
#include "window/qt/file_system_text.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/message_box.hpp"

int main(int argc, char** argv) {
    using corvalen::window::answerWithoutWindow;
    using corvalen::window::parseProgramArguments;
    // The command line is judged before the toolkit starts, its own options left out: --help,
    // --version and a refusal need no display, and without one the toolkit would end the
    // program before a word could be said. The rest is read again once the toolkit has taken
    // its options, so that those never count as unknown here.
    const auto early = parseProgramArguments(
        corvalen::window::withoutToolkitOptions(corvalen::platform::programArguments(argc, argv)));
    if (early.action != corvalen::window::ProgramRequest::Action::OpenWindow)
        return *answerWithoutWindow(early, std::cout, std::cerr);
    QApplication application(argc, argv);
    const auto request = parseProgramArguments(corvalen::platform::programArguments(argc, argv));
    if (const std::optional<int> status = answerWithoutWindow(request, std::cout, std::cerr))
        return *status;
    // The desktop ties the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvalen.Corvalen"));
    std::unique_ptr<corvalen::platform::Platform> platform;
    const bool ready = corvalen::window::runHandling([&] {
        platform = corvalen::platform::makeSystemPlatform(corvalen::window::qtUserInterfaceHooks());
    });
    if (!ready) return 1;
    // The song's name keeps every byte: old collections carry names that are not UTF-8.
    std::optional<QString> song;
    if (request.song) song = corvalen::window::fromPlatformText(*request.song);
    corvalen::window::Form1 form(*platform, song);
    form.show();
    return application.exec();
}
