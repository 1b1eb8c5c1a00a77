/*
 * Lets the user enter or edit one service and hands it back as an invoice line. The constructor
 * fills the widgets from a ServiceEntryForm; confirming copies them back into that form and passes
 * it to applyServiceEntry. When that yields a line the dialog accepts, otherwise it stays open
 * with the form's error and everything typed. editServiceEntry wraps the whole exchange in a
 * coroutine that reads the line from the dialog.
 */
#include "invoices/ui/ServiceEntryDialog.h"

#include "invoices/model/VatRates.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

ServiceEntryDialog::ServiceEntryDialog(ServiceEntryForm form, QWidget* parent)
    : QDialog(parent)
    , m_form(std::move(form))
    , m_frame(
          new DialogFrame(this, m_form.isNew ? QStringLiteral("Nowa usługa") : QStringLiteral("Edytuj usługę"), 420))
{
    setObjectName(QStringLiteral("service-entry-dialog"));
    setWindowModality(Qt::WindowModal);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    auto* name = new FormField(QStringLiteral("entry-name"), QStringLiteral("Nazwa usługi"), {}, {}, body);
    auto* unit =
        new FormField(QStringLiteral("entry-unit"), QStringLiteral("Jednostka, np. m², szt., godz."), {}, {}, body);
    auto* price = new FormField(QStringLiteral("entry-price"), QStringLiteral("Cena PLN"), {}, {}, body);
    m_name = name->edit();
    m_unit = unit->edit();
    m_price = price->edit();
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_name->setText(m_form.name);
    m_unit->setText(m_form.unit);
    m_price->setText(m_form.price);
    for (FormField* field : {name, unit, price})
        column->addWidget(field);
    column->addWidget(fieldCaption(QStringLiteral("VAT — wybierz właściwą stawkę"), body));
    m_vat = new QComboBox(body);
    m_vat->setObjectName(QStringLiteral("entry-vat"));
    m_vat->setAccessibleName(QStringLiteral("VAT — wybierz właściwą stawkę"));
    m_vat->setMinimumHeight(40);
    m_vat->setPlaceholderText(QStringLiteral("Wybierz stawkę"));
    // The code serves as both the shown text and the item data, so findData here and itemData in
    // apply() work on the same string.
    for (const QString& code : invoiceVatCodes())
        m_vat->addItem(code, code);
    // Index -1 selects nothing and leaves the placeholder visible. It results from a form without
    // a rate and also from a rate that invoiceVatCodes() does not list, since findData returns -1
    // then.
    m_vat->setCurrentIndex(m_form.vat ? m_vat->findData(*m_form.vat) : -1);
    column->addWidget(m_vat);
    m_gross = new QCheckBox(QStringLiteral("Cena brutto"), body);
    m_gross->setObjectName(QStringLiteral("entry-gross"));
    m_gross->setChecked(m_form.gross);
    column->addWidget(m_gross);
    m_frame->errorLine(QStringLiteral("entry-error"));
    m_frame->addCancel(QStringLiteral("entry-cancel"));
    QPushButton* confirm = m_frame->addMainAction(QStringLiteral("entry-apply"),
                                                  m_form.isNew ? QStringLiteral("Dodaj") : QStringLiteral("Zastosuj"));
    connect(confirm, &QPushButton::clicked, this, &ServiceEntryDialog::apply);
}

void ServiceEntryDialog::apply()
{
    m_form.name = m_name->text();
    m_form.unit = m_unit->text();
    m_form.price = m_price->text();
    const int rate = m_vat->currentIndex();
    // Index 0 is a real rate, hence the test for >= 0; -1 means that no rate was chosen and is
    // passed on as nullopt rather than as an empty code.
    m_form.vat = rate >= 0 ? std::optional<QString>(m_vat->itemData(rate).toString()) : std::nullopt;
    m_form.gross = m_gross->isChecked();
    m_entry = applyServiceEntry(m_form);
    // The error is read after applyServiceEntry has worked on the form. Without one an empty text
    // is passed, which replaces the message of an earlier attempt.
    m_frame->showError(m_form.error.value_or(QString()));
    if (m_entry)
        accept();
}

QCoro::Task<std::optional<InvoiceLine>> editServiceEntry(QWidget* parent, ServiceEntryForm form)
{
    QCoro::Task<std::optional<InvoiceLine>> showing = dialogResult<std::optional<InvoiceLine>>(
        QPointer<ServiceEntryDialog>(new ServiceEntryDialog(std::move(form), parent)),
        [](ServiceEntryDialog& dialog) { return dialog.entry(); });
    co_return co_await std::move(showing);
}

} // namespace tinctoria
