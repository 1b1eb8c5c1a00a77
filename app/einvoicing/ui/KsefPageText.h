#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

namespace tinctoria {

// The texts of the two KSeF pages: wrapped labels in one of the theme's text roles ("title", "secondary", "error",
// "notice") or bold, and the thin busy bar.
QLabel* ksefPageText(const QString& text, QWidget* parent, const char* role = nullptr);
QLabel* ksefPageBoldText(const QString& text, QWidget* parent);
QProgressBar* ksefBusyBar(const QString& objectName, QWidget* parent);
// Places a page's column in the middle of its body, as wide as the body allows up to the column's maximum width, so
// its wrapped texts are measured at the width they are drawn at.
void placeKsefColumn(QVBoxLayout* bodyLayout, QWidget* column);

} // namespace tinctoria
