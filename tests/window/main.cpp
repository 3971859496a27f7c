// Runs the window's test classes. On X11 they run on a private X server with a window manager,
// never on the display of whoever runs the tests. The first argument, if any, names the one class
// to run; the rest go to Qt Test.

#include <QApplication>
#include <QTest>
#include <cstring>
#include <vector>

#include "window_tests.hpp"

#ifdef WINDOW_TESTS_OWN_X_SERVER
#include "xvfb_server.hpp"
#endif

int main(int argc, char** argv) {
#ifdef WINDOW_TESTS_OWN_X_SERVER
    corvalen::testing::XvfbServer server;
    server.exportDisplay();
    corvalen::testing::WindowManager windowManager(server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
#endif

    QApplication application(argc, argv);
    const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
    std::vector<char*> qtArgs{argv[0]};
    for (int i = only ? 2 : 1; i < argc; ++i) qtArgs.push_back(argv[i]);

    int failures = 0;
    for (const auto& [name, make] : corvalen::testing::windowTestClasses()) {
        if (only && std::strcmp(only, name) != 0) continue;
        const std::unique_ptr<QObject> tests = make();
        failures += QTest::qExec(tests.get(), static_cast<int>(qtArgs.size()), qtArgs.data());
    }
    return failures == 0 ? 0 : 1;
}
