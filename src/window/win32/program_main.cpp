// Corvalen on Windows: a small desktop front end that plays SPC music files and save states
// with the player program that lies beside it.

#include <memory>
#include <optional>
#include <sstream>

#include "main_window.hpp"
#include "message_boxes.hpp"
#include "platform/file_system.hpp"
#include "window/program_arguments.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    namespace window = corvalen::window;
    namespace face = corvalen::window::win32;
    const window::ProgramRequest request =
        window::parseProgramArguments(corvalen::platform::programArguments(0, nullptr));
    // A windowed program has no console to print to: usage, version and a refused command
    // line are shown in a box instead.
    std::ostringstream out;
    std::ostringstream errors;
    if (const std::optional<int> status = window::answerWithoutWindow(request, out, errors)) {
        const bool refused = !errors.str().empty();
        face::showMessageBox(refused ? errors.str() : out.str(),
                             refused ? MB_ICONERROR : corvalen::platform::MB_ICONINFORMATION, {});
        return *status;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::unique_ptr<corvalen::platform::Platform> platform;
    const bool ready = face::runHandling([&] {
        platform = corvalen::platform::makeSystemPlatform(face::windowsUserInterfaceHooks());
    });
    if (!ready) return 1;
    std::unique_ptr<face::MainWindow> form;
    if (!face::runHandling(
            [&] { form = std::make_unique<face::MainWindow>(*platform, request.song); }))
        return 1;
    form->show(showCommand);
    return face::runMessageLoop(*form);
}
