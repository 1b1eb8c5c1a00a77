// The steps of the invoice editor: which are shown, how they are chosen and what is checked before leaving one.

#include "invoices/editor/InvoiceEditorState.h"

#include "base/Errors.h"
#include "invoices/editor/EditorFieldChecks.h"
#include "invoices/model/InvoiceValidation.h"
#include "invoices/store/InvoiceErrors.h"

namespace tinctoria {

// The number of labels sets the meaning of a chip index: with three labels it equals the step,
// with two, chip 1 stands for previewStep.
QStringList InvoiceEditorState::stepLabels() const
{
    if (m_wideLayout)
        return {QStringLiteral("1. Dane i pozycje"), QStringLiteral("2. Podgląd i wystawienie")};
    return {QStringLiteral("1. Klient"), QStringLiteral("2. Pozycje i płatność"), QStringLiteral("3. Podgląd")};
}

bool InvoiceEditorState::stepChipSelected(int chip) const
{
    // In the wide layout steps 0 and 1 both select chip 0, and only step 2 selects chip 1.
    if (m_wideLayout)
        return chip == 0 ? m_step != previewStep : m_step == previewStep;
    return m_step == chip;
}

bool InvoiceEditorState::stepChipEnabled(int chip) const
{
    // Back or staying put always; forwards only through the checks of the primary button.
    return !m_busy && (m_wideLayout || chip <= m_step);
}

void InvoiceEditorState::chooseStepChip(int chip)
{
    // In the three-step layout at step 1, chips 0 and 1 pass and chip 2 does not. In the wide
    // layout both chips pass, so the check for going forward is made below.
    if (!stepChipEnabled(chip))
        return;
    if (!m_wideLayout) {
        m_step = chip;
    } else if (chip == 0) {
        m_step = clientStep;
    } else if (validateStep()) {
        // The step is set before both signals, so a listener redrawing on changed() already shows
        // the preview when stepEntered() sends it to the top.
        m_step = previewStep;
        notify();
        emit stepEntered();
        return;
    }
    notify();
}

// Collects the messages of the fields on the current screen instead of stopping at the first, so
// they can be shown together. An empty result means that the fields pass.
QHash<QString, QString> InvoiceEditorState::formErrors() const
{
    QHash<QString, QString> errors;
    // Keys are plain ASCII, but the labels hold Polish letters and must be read as UTF-8.
    const auto check = [this, &errors](const char* key, const char* label, bool required, bool taxNumber = false) {
        const QString name = QString::fromLatin1(key);
        if (const auto message = textFieldError(text(name), QString::fromUtf8(label), required, taxNumber))
            errors.insert(name, *message);
    };
    // The wide layout shows both groups on one screen, so the two flags are equal there; otherwise
    // each belongs to its own step. On the preview both are false.
    const bool partyShown = m_wideLayout ? m_step != previewStep : m_step == clientStep;
    const bool linesShown = m_wideLayout ? m_step != previewStep : m_step == linesStep;

    if (partyShown) {
        check("buyerName", "Nazwa lub imię i nazwisko", true);
        check("buyerAddress", "Adres klienta", true);
        check("buyerNip", "NIP klienta", false, true);
        if (m_recipientPanelOpen) {
            check("recipientName", "Nazwa odbiorcy", false);
            // The address is required only once a recipient name is given; a name of spaces alone
            // counts as none.
            check("recipientAddress", "Adres odbiorcy", !text(QStringLiteral("recipientName")).trimmed().isEmpty());
        }
        // The seller's panel keeps its fields while collapsed: they are checked on every check of the step.
        check("sellerName", "Nazwa sprzedawcy", true);
        check("sellerAddress", "Adres sprzedawcy", true);
        check("sellerNip", "NIP sprzedawcy", true, true);
    }
    if (linesShown) {
        if (isCorrection())
            check("reason", "Przyczyna korekty", true);
        using Field = InvoiceLineEditorRow::Field;
        for (const InvoiceLineEditorRow& row : m_rows) {
            const struct {
                Field field;
                std::optional<QString> message;
            } checks[] = {
                {Field::name, requiredFieldValidator(row.texts.name)},
                {Field::quantity, numberFieldError(row.texts.quantity, true, false)},
                {Field::unit, requiredFieldValidator(row.texts.unit)},
                {Field::price, numberFieldError(row.texts.price, false, false)},
                // Checked also while its group is collapsed: a wrong discount must not count as none unseen.
                {Field::discount, numberFieldError(row.texts.discount, false, true)},
            };
            // Messages are keyed by row id as well as field, so the same mistake in two rows gives
            // two entries.
            for (const auto& [field, message] : checks) {
                if (message)
                    errors.insert(rowFieldKey(row.id, field), *message);
            }
        }
        if (hasExemptRow())
            check("exemption", "Podstawa zwolnienia z VAT", true);
    }
    // Checked only on the preview, whichever layout is used.
    if (m_step == previewStep && !earlierOrderInvoices().isEmpty())
        check("duplicateReason", "Za jaki dodatkowy zakres wystawiasz dokument?", true);
    return errors;
}

void InvoiceEditorState::checkDocument() const
{
    validateInvoice(buildDocument());
    // formErrors() covers the reason only while the lines are on screen; this also catches an
    // empty one when the wide layout is checked from its preview.
    if (isCorrection() && text(QStringLiteral("reason")).trimmed().isEmpty())
        throw StateError(QStringLiteral("Podaj przyczynę korekty."));
}

bool InvoiceEditorState::validateStep()
{
    // Refuses without a message while a lookup runs, since its answer may still change the fields
    // being checked.
    if (m_lookupRunning)
        return false;
    // The whole map is replaced, so messages of fields corrected since the last check disappear.
    m_fieldErrors = formErrors();
    if (!m_fieldErrors.isEmpty()) {
        notify();
        return false;
    }
    // On the separate client step the lines have not been reached yet, so the document as a whole
    // is not judged there.
    if (m_step == linesStep || m_wideLayout) {
        try {
            checkDocument();
        } catch (const std::exception& error) {
            // Building the document can throw as well as validating it; either way the failure
            // becomes the error line and the step stays.
            m_errorText = invoiceErrorMessage(error);
            notify();
            return false;
        }
    }
    // An earlier document error is cleared only here, after the checks have passed.
    m_errorText.reset();
    notify();
    return true;
}

QString InvoiceEditorState::primaryLabel() const
{
    if (m_step == previewStep) {
        if (m_kind == u"proforma")
            return QStringLiteral("Wystaw proformę");
        if (m_kind == u"correction")
            return QStringLiteral("Wystaw korektę");
        return QStringLiteral("Wystaw fakturę");
    }
    if (!m_wideLayout && m_step == clientStep)
        return QStringLiteral("Dalej: pozycje");
    return QStringLiteral("Sprawdź dokument");
}

// Only the preview needs the tick. An edit clears it through markChanged(), which disables the
// button again.
bool InvoiceEditorState::primaryEnabled() const { return !m_busy && !(m_step == previewStep && !m_previewConfirmed); }

void InvoiceEditorState::goBack()
{
    if (m_busy || m_step == clientStep)
        return;
    // From the preview the wide layout returns to step 0, because step 1 has no screen of its own
    // there; otherwise 2 goes to 1 and 1 to 0. Going back runs no checks.
    m_step = m_wideLayout ? clientStep : m_step - 1;
    notify();
}

} // namespace tinctoria
