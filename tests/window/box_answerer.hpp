#pragma once

// Answers the window's modal message boxes the way a user would: whenever one is open, it
// notes what the box said and presses OK.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

namespace corvalen::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QList<QAbstractButton*>::size_type buttonCount;
    Qt::WindowModality modality;
    Qt::TextFormat format;
    int width;        // the box's, frame and all
    int screenWidth;  // what the screen holds
};

class BoxAnswerer : public QObject {
  public:
    BoxAnswerer();

    std::vector<SeenBox> seen;

  private:
    void answerOpenBox();

    QTimer poll_;
};

}  // namespace corvalen::testing
