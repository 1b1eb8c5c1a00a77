#pragma once
// The dialogs of the own payments page: adding a payment or refund (or marking the invoice paid) and reversing a
// wrong entry. Both follow the central store while open: without access they turn into "Brak dostępu do faktur."
// with "Zamknij".

#include "purchases/PurchasePaymentsState.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;
class DialogFrame;

// The frame both dialogs share: the title while access lasts, the no-access title and "Zamknij" once it is gone.
class PurchasePaymentDialog : public QDialog {
    Q_OBJECT
public:
    PurchasePaymentDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess, const QString& title,
                          int bodyWidth);

protected:
    // Builds the buttons; call once the body is made.
    QPushButton* finishButtons(const QString& cancelName, const QString& mainName, const QString& mainText);
    void render();
    DialogFrame* frame() const noexcept { return m_frame; }
    QWidget* content() const noexcept { return m_content; }
    bool allowed() const { return m_hasAccess && m_hasAccess(); }

private:
    std::function<bool()> m_hasAccess;
    QString m_title;
    DialogFrame* m_frame;
    QWidget* m_content;
    QList<QPushButton*> m_buttons;
    QPushButton* m_close = nullptr;
};

class PurchasePaymentEntryDialog : public PurchasePaymentDialog {
    Q_OBJECT
public:
    PurchasePaymentEntryDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                               PurchasePaymentDraft draft, PurchasePaymentBasis basis);

    // The entry once "Zapisz wpis" (or "Potwierdź zapłatę") accepted the form.
    const std::optional<PurchasePaymentEntry>& entry() const noexcept { return m_entry; }

private:
    void save();
    void pickDate();

    PurchasePaymentDraft m_draft;
    PurchasePaymentBasis m_basis;
    QLineEdit* m_amount;
    QComboBox* m_method;
    QPushButton* m_date;
    QLineEdit* m_reference;
    QPlainTextEdit* m_note;
    QString m_paidOn;
    std::optional<PurchasePaymentEntry> m_entry;
};

class PurchasePaymentReversalDialog : public PurchasePaymentDialog {
    Q_OBJECT
public:
    PurchasePaymentReversalDialog(QWidget* parent, AppStore* store, std::function<bool()> hasAccess,
                                  const PurchasePaymentEntry& entry);

    const std::optional<QString>& reason() const noexcept { return m_reason; }

private:
    QLineEdit* m_field;
    std::optional<QString> m_reason;
};

QCoro::Task<std::optional<PurchasePaymentEntry>> askPurchasePaymentEntry(QWidget* parent, AppStore* store,
                                                                         std::function<bool()> hasAccess,
                                                                         PurchasePaymentDraft draft,
                                                                         PurchasePaymentBasis basis);
QCoro::Task<std::optional<QString>> askPurchaseReversalReason(QWidget* parent, AppStore* store,
                                                              std::function<bool()> hasAccess,
                                                              PurchasePaymentEntry entry);

} // namespace tinctoria
