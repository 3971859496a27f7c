// Corvalen: a small desktop front end that plays SPC music files and save states with the
// player program that lies beside it.

#include <QApplication>

#include "platform/platform.hpp"
#include "window/form1.hpp"
#include "window/message_box.hpp"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::unique_ptr<corvalen::platform::Platform> platform;
    const bool ready = corvalen::window::runHandling([&] {
        platform = corvalen::platform::makeSystemPlatform(corvalen::window::qtUserInterfaceHooks());
    });
    if (!ready) return 1;
    corvalen::window::Form1 form(*platform);
    form.show();
    return application.exec();
}
