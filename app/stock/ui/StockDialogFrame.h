#pragma once
// The frame the stock dialogs share: the title, a scrolling column of a given width (narrower windows get a narrower
// column rather than a cut one) and the row of buttons under it.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tinctoria {

struct StockDialogFrame {
    QDialog* dialog = nullptr;
    QWidget* content = nullptr;     // the column inside the scroll area
    QVBoxLayout* column = nullptr;  // its layout, for the dialog's controls
    QHBoxLayout* buttons = nullptr; // right-aligned buttons after a stretch

    // "Anuluj" as a text button, the main action filled.
    QPushButton* addCancel(const QString& objectName, const QString& text = QStringLiteral("Anuluj")) const;
    QPushButton* addMain(const QString& objectName, const QString& text) const;
};

StockDialogFrame buildStockDialogFrame(QDialog& dialog, const QString& title, int contentWidth);

} // namespace tinctoria
