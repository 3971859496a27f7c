// The reference for the start-up figure: the least a Qt 6 widget program does to show a window.
// With --with-text the window also shows one line of text, which costs loading the fonts.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(489, 169);
    if (argc > 1 && std::strcmp(argv[1], "--with-text") == 0) {
        new QLabel(QStringLiteral("Corvalen"), &window);
    }
    window.show();
    return application.exec();
}
