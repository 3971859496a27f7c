#include "box_answerer.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>

namespace corvalen::testing {

BoxAnswerer::BoxAnswerer() {
    // A short poll keeps working inside the box's own event loop, where it is needed.
    poll_.setInterval(10);
    connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::answerOpenBox);
    poll_.start();
}

void BoxAnswerer::answerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen.push_back({box->windowTitle(), box->text(), box->icon(), box->buttons().size(),
                    box->windowModality(), box->textFormat(), box->frameGeometry().width(),
                    box->screen()->availableGeometry().width()});
    box->button(QMessageBox::Ok)->click();
}

}  // namespace corvalen::testing
