#pragma once
// "Zamówienie e-mail • <dostawca>" / "Zamówienie SMS • <dostawca>": the paints of the stock to tick with their
// quantities, any palette colours to add, and notes. The sheet only collects; confirming it closes it.

#include "orders/CustomerContact.h"
#include "purchasing/SupplierOrderForm.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class DialogFrame;

class SupplierOrderSheet : public QDialog {
    Q_OBJECT
public:
    SupplierOrderSheet(const PaintSupplier& supplier, QList<Powder> paints, bool byEmail, QWidget* parent = nullptr);

    const SupplierOrderSheetForm& form() const noexcept { return m_form; }
    // Adds a colour as "Dodaj dowolny kolor z palety RAL" does once the picker returns it.
    void addExtraColor(const ExtraRalColor& color);

private:
    void setTicked(const QString& paintId, bool ticked);
    void renderChips();
    void render();
    void submit();

    QList<Powder> m_paints;
    SupplierOrderSheetForm m_form;
    DialogFrame* m_frame;
    QWidget* m_chips;
    QHash<QString, QLineEdit*> m_quantities;
    QPlainTextEdit* m_notes;
    QPushButton* m_submit;
};

class AppStore;

// Shows the sheet for the supplier and, once it is confirmed while the page is still shown, sends the order.
QCoro::Task<void> openSupplierOrderSheet(QWidget* page, AppStore& store, PaintSupplier supplier, bool byEmail,
                                         UrlOpener openUrl);

} // namespace tinctoria
