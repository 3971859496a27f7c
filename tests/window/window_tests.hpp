#pragma once

// The window's test classes, each runnable on its own, and what they share: a Form1 opened on
// a chosen folder with a test platform behind it.

#include <QDir>
#include <QObject>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "recording_platform.hpp"
#include "window/qt/form1.hpp"

namespace corvalen::testing {

std::unique_ptr<QObject> makeFormTableTest();
std::unique_ptr<QObject> makeWiringTest();
std::unique_ptr<QObject> makeBrowsingTest();
std::unique_ptr<QObject> makeRenderTest();
std::unique_ptr<QObject> makeMessageBoxTest();
std::unique_ptr<QObject> makeToolTipTest();

inline std::vector<std::pair<const char*, std::function<std::unique_ptr<QObject>()>>>
windowTestClasses() {
    return {{"FormTableTest", makeFormTableTest},   {"WiringTest", makeWiringTest},
            {"BrowsingTest", makeBrowsingTest},     {"RenderTest", makeRenderTest},
            {"MessageBoxTest", makeMessageBoxTest}, {"ToolTipTest", makeToolTipTest}};
}

// Form1 opened the way the program opens it: the start folder current, then built and shown.
// The platform writes down what the handlings ask of the system.
struct OpenForm {
    RecordingPlatform platform;
    std::unique_ptr<window::Form1> form;

    explicit OpenForm(const QString& startFolder = QDir::tempPath()) {
        QDir::setCurrent(startFolder);
        form = std::make_unique<window::Form1>(platform);
        form->show();
        form->activateWindow();
        // Access keys only reach an active window.
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("Form1 never became active");
    }

    template <typename Control>
    Control* control(const char* name) const {
        auto* found = form->findChild<Control*>(QLatin1String(name));
        if (!found) qWarning("no control named %s", name);
        return found;
    }
};

}  // namespace corvalen::testing
