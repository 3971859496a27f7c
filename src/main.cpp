// Corvalen: a small desktop front end that plays SPC music files and save states with the
// player program that lies beside it.

#include <QApplication>
#include <optional>

#include "platform/platform.hpp"
#include "window/file_system_text.hpp"
#include "window/form1.hpp"
#include "window/message_box.hpp"

namespace {

// The song named on the command line (`corvalen SONG`), if any. Qt has taken its own options
// out by now. The name keeps every byte: old collections carry names that are not UTF-8.
std::optional<QString> songArgument([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    // Windows hands the narrow arguments over in the ANSI code page; Qt reads the wide ones.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) return std::nullopt;
    return arguments.at(1);
#else
    if (argc < 2) return std::nullopt;
    return corvalen::window::fromPlatformText(argv[1]);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The desktop ties the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvalen.Corvalen"));
    std::unique_ptr<corvalen::platform::Platform> platform;
    const bool ready = corvalen::window::runHandling([&] {
        platform = corvalen::platform::makeSystemPlatform(corvalen::window::qtUserInterfaceHooks());
    });
    if (!ready) return 1;
    corvalen::window::Form1 form(*platform, songArgument(argc, argv));
    form.show();
    return application.exec();
}
