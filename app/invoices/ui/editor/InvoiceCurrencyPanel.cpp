/*
 * Shows the currency choice of an invoice and, for anything but PLN, a section with the exchange
 * rate and its confirmation. User actions go straight to the InvoiceEditorState, and render()
 * copies the state back into the widgets. The panel keeps no copy of currency or rate, so render()
 * has to be called after the state changes. The state is held by reference and must outlive the
 * panel.
 */
#include "invoices/ui/editor/InvoiceCurrencyPanel.h"

#include "base/Json.h"
#include "base/StartDetached.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/model/PlainDecimalText.h"
#include "invoices/ui/editor/EditorWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

InvoiceCurrencyPanel::InvoiceCurrencyPanel(InvoiceEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("editor-currency-panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // No separate values are passed, so the currency code is also the item data that the handler
    // below reads.
    QWidget* choice = editorChoice(QStringLiteral("editor-currency"), QStringLiteral("Waluta dokumentu"),
                                   {QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("USD"),
                                    QStringLiteral("GBP"), QStringLiteral("CHF"), QStringLiteral("CZK")},
                                   this, m_currency);
    choice->setMaximumWidth(240);
    // activated reports a choice made by the user and stays quiet when render() selects an item
    // from code.
    connect(m_currency, &QComboBox::activated, this,
            [this](int index) { m_state.setCurrency(m_currency->itemData(index).toString()); });
    layout->addWidget(choice);

    // Everything that concerns a foreign currency sits in this one container, so render() can show
    // or hide it with a single call.
    m_foreign = new QWidget(this);
    auto* foreign = new QVBoxLayout(m_foreign);
    foreign->setContentsMargins(0, 0, 0, 0);
    foreign->setSpacing(8);
    foreign->addWidget(editorNote(QStringLiteral("Zwykła krajowa faktura VAT 23/8/5, bez zlecenia, zaliczek, MPP i "
                                                 "procedur szczególnych. Kwoty pozycji wpisujesz w wybranej walucie. "
                                                 "Nie przeliczamy ich automatycznie z PLN."),
                                  m_foreign));
    foreign->addWidget(editorNote(QStringLiteral("Przed użyciem walut obcych zaktualizuj Tinctoria na wszystkich "
                                                 "urządzeniach lakierni. Starsze wersje nie rozpoznają waluty "
                                                 "dokumentu i mogą pokazać kwoty jako PLN."),
                                  m_foreign));
    m_basis = editorNote({}, m_foreign, QStringLiteral("editor-rate-basis"));
    foreign->addWidget(m_basis);
    m_rate = new QLabel(m_foreign);
    m_rate->setObjectName(QStringLiteral("editor-rate"));
    m_rate->setProperty("textRole", QStringLiteral("headline"));
    foreign->addWidget(m_rate);
    m_fetch = new QPushButton(QStringLiteral("Pobierz kurs NBP dla dokumentu"), m_foreign);
    m_fetch->setObjectName(QStringLiteral("editor-fetch-rate"));
    connect(m_fetch, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> fetching = m_state.fetchExchangeRate();
        startDetached(std::move(fetching), this);
    });
    foreign->addWidget(m_fetch, 0, Qt::AlignLeft);
    m_confirmed = new QCheckBox(QStringLiteral("Sprawdziłem walutę, kurs i daty rozliczenia VAT"), m_foreign);
    m_confirmed->setObjectName(QStringLiteral("editor-fx-confirmed"));
    // toggled also fires when the box is set from code, which is why render() blocks its signals
    // before updating it.
    connect(m_confirmed, &QCheckBox::toggled, this, [this](bool on) { m_state.setFxConfirmed(on); });
    foreign->addWidget(m_confirmed);
    layout->addWidget(m_foreign);
    render();
}

void InvoiceCurrencyPanel::render()
{
    selectChoiceValue(m_currency, m_state.currency());
    m_currency->setEnabled(m_state.canChangeCurrency());
    const bool foreign = m_state.currency() != u"PLN";
    m_foreign->setVisible(foreign);
    // For PLN the rate is not read at all; the hidden widgets keep their previous content until a
    // foreign currency is selected again.
    if (!foreign)
        return;
    m_basis->setText(QStringLiteral("VAT w PLN: kurs NBP sprzed wcześniejszej daty wystawienia lub sprzedaży (")
                     + m_state.rateBasisDate() + QStringLiteral("). Sprawdź zgodność z zasadami swojej transakcji."));
    const Json& rate = m_state.exchangeRate();
    // The presence of fxDate decides whether a rate is held. Without it the rate line is hidden
    // rather than shown with empty parts.
    const bool held = rate.contains("fxDate");
    m_rate->setVisible(held);
    if (held) {
        const Json micros = json::valueOrNull(rate, "fxRateMicros");
        // The rate is stored in millionths: 4283500 becomes 4.2835. A missing or non-numeric value
        // is shown as 0 instead of making the conversion throw.
        const double value = micros.is_number() ? micros.get<double>() / 1000000.0 : 0.0;
        m_rate->setText(QStringLiteral("Kurs: ") + plainDecimalText(value) + QStringLiteral(" PLN · ")
                        + invoiceMapText(rate, "fxTable") + QStringLiteral(" · ") + invoiceMapText(rate, "fxDate"));
    }
    // On a correction the rate cannot be fetched and the confirmation cannot be changed: the
    // button disappears, while the box stays visible but disabled.
    m_fetch->setVisible(!m_state.isCorrection());
    m_fetch->setEnabled(!m_state.lookupRunning());
    // Without the blocker, setChecked could emit toggled and write the value back to the state in
    // the middle of a redraw.
    const QSignalBlocker quiet(m_confirmed);
    m_confirmed->setChecked(m_state.fxConfirmed());
    m_confirmed->setEnabled(!m_state.isCorrection());
}

} // namespace tinctoria
