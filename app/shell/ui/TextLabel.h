#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace tinctoria {

// A label whose text wraps, in the theme's text role when one is given ("secondary", "error", "headline" …) and with
// the object name when one is given.
QLabel* textLabel(const QString& text, QWidget* parent, const QString& role = {}, const QString& objectName = {});

// The bar a screen shows while it waits: endless, without a text.
QProgressBar* busyBar(const QString& objectName, QWidget* parent);

} // namespace tinctoria
