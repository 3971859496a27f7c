#pragma once

// Small helpers that build the window's controls where the layout in twips puts them.

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "launch/form_state.hpp"
#include "window/form_layout.hpp"

namespace corvalen::window {

inline const QColor kFormBlue(kFormBlueColour.red, kFormBlueColour.green, kFormBlueColour.blue);
inline const QColor kOptionRed(kOptionRedColour.red, kOptionRedColour.green, kOptionRedColour.blue);

// Names the widget (its object name) and places it inside its parent.
void place(QWidget* widget, const char* name, TwipsBox box);
// Fills the widget's background with one colour.
void paintBackground(QWidget* widget, const QColor& colour);

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, TwipsBox box);
QCheckBox* makeCheckBox(QWidget* parent, const launch::CheckBoxControl& control, TwipsBox box);
QRadioButton* makeOption(QWidget* parent, const launch::RateOptionControl& control, TwipsBox box);
// A label that holds a text for the program and is never shown.
QLabel* makeHiddenLabel(QWidget* parent, const char* name);

// Picks the largest font size, up to the usual dialog size, at which every caption of
// `captioned` fits its control; fonts differ between systems, so this is measured.
void fitCaptionFont(QWidget* form, const QList<QAbstractButton*>& captioned);

}  // namespace corvalen::window
