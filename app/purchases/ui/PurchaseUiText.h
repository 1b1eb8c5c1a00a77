#pragma once
// Small pieces the purchases pages and dialogs build their texts from.

#include <QString>

class QLabel;
class QLayout;
class QWidget;

namespace tinctoria {

// A wrapping label with an optional object name and text role ("secondary", "error", "headline", …).
QLabel* purchaseText(const QString& text, QWidget* parent, const QString& name = {}, const QString& role = {});
// Deletes every item of the layout with its widget.
void clearPurchaseLayout(QLayout* layout);

} // namespace tinctoria
