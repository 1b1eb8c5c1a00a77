/*
 * Holds the edits of the invoice settings until they are saved. The constructor fills texts and
 * choices from the register's settings, the setters change them and emit changed(), and save()
 * checks each text before it hands a patch to the register. m_saving ties these together:
 * runDialogWork raises it by reference, and while it is set the setters and a second save return
 * at once.
 */
#include "invoices/settings/InvoiceSettingsDialogState.h"

#include "invoices/settings/InvoiceSettingsForm.h"
#include "invoices/store/DialogWork.h"
#include "invoices/store/InvoiceRegisterStateBase.h"

namespace tinctoria {

InvoiceSettingsDialogState::InvoiceSettingsDialogState(InvoiceRegisterStateBase& register_, const WorkshopData& company,
                                                       QObject* parent)
    : QObject(parent)
    , m_register(register_)
{
    const Json& settings = register_.heldSettings();
    // This loop fixes which keys exist in m_texts; setText ignores a key that is not among them.
    for (const InvoiceSettingsTextField& field : invoiceSettingsTextFields()) {
        const QString key = QString::fromLatin1(field.key);
        m_texts.insert(key, invoiceSettingsInitialText(settings, company, key));
    }
    m_numberingMode = invoiceSettingsInitialChoice(settings, QStringLiteral("numberingMode"));
    m_vat = invoiceSettingsInitialChoice(settings, QStringLiteral("vat"));
    m_method = invoiceSettingsInitialChoice(settings, QStringLiteral("method"));
    // Needs m_method to be set already. The list is built once, so a stored method outside the
    // usual four stays on offer after another one is picked.
    m_methodChoices = paymentMethodChoices(m_method);
}

void InvoiceSettingsDialogState::setText(const QString& key, const QString& text)
{
    // An unchanged text emits nothing, so a view that writes its text back on changed() does not
    // start a loop.
    if (m_saving || !m_texts.contains(key) || m_texts.value(key) == text)
        return;
    m_texts.insert(key, text);
    emit changed();
}

void InvoiceSettingsDialogState::setNumberingMode(const QString& mode)
{
    if (m_saving || m_numberingMode == mode)
        return;
    m_numberingMode = mode;
    emit changed();
}

void InvoiceSettingsDialogState::setVat(const QString& vat)
{
    if (m_saving || m_vat == vat)
        return;
    m_vat = vat;
    emit changed();
}

void InvoiceSettingsDialogState::setMethod(const QString& method)
{
    if (m_saving || m_method == method)
        return;
    m_method = method;
    emit changed();
}

// The qualified name is needed: inside the class the member of the same name hides the free
// function.
QString InvoiceSettingsDialogState::numberingExample() const { return tinctoria::numberingExample(m_numberingMode); }

std::optional<QString> InvoiceSettingsDialogState::fieldError(const QString& key) const
{
    const auto found = m_fieldErrors.constFind(key);
    if (found == m_fieldErrors.cend())
        return std::nullopt;
    return *found;
}

QCoro::Task<bool> InvoiceSettingsDialogState::save()
{
    if (m_saving)
        co_return false;
    // Messages of the last attempt go first. setText leaves them alone, so a message stays under
    // its field until the next save.
    m_fieldErrors.clear();
    for (const InvoiceSettingsTextField& field : invoiceSettingsTextFields()) {
        const QString key = QString::fromLatin1(field.key);
        if (const std::optional<QString> message = validateInvoiceSettingsField(key, m_texts.value(key)))
            m_fieldErrors.insert(key, *message);
    }
    if (!m_fieldErrors.isEmpty()) {
        // runDialogWork is not reached on this path, so the new messages have to be announced
        // here.
        emit changed();
        co_return false;
    }
    // runDialogWork sets m_saving before it calls this lambda, so the patch is built from texts
    // that the setters can no longer change.
    QCoro::Task<std::optional<QString>> saving = runDialogWork(this, m_saving, &m_error, [this]() -> QCoro::Task<void> {
        return m_register.saveSettingsPatch(invoiceSettingsPatch(m_texts, m_numberingMode, m_vat, m_method));
    });
    // After the wait only the local result is read, because the dialog's state may have been
    // destroyed meanwhile.
    const std::optional<QString> failure = co_await std::move(saving);
    co_return !failure;
}

} // namespace tinctoria
