/*
 * Shows the NBP rate of a chosen currency for a chosen day. Currency, day, result text and the
 * loading flag live in members, and render() is the one place that puts them on the widgets, so
 * each change to them is followed by a call to it. pickDay() and fetchRate() are coroutines
 * started by button clicks; both must check that the dialog still exists after waiting, before
 * they touch a member.
 */
#include "invoices/ui/NbpRateDialog.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/lookups/NbpRateClient.h"
#include "invoices/store/InvoiceErrors.h"
#include "invoices/ui/DatePickerDialog.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"

#include <QComboBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace tinctoria {

namespace {

QDate today() { return Clock::nowLocal().toDateTime().date(); }

} // namespace

NbpRateDialog::NbpRateDialog(QUrl nbpHost, QWidget* parent)
    : QDialog(parent)
    , m_host(std::move(nbpHost))
    , m_day(today())
    , m_frame(new DialogFrame(this, QStringLiteral("Kursy NBP — informacja"), 470))
{
    setObjectName(QStringLiteral("nbp-rate-dialog"));
    setWindowModality(Qt::WindowModal);
    QVBoxLayout* body = m_frame->bodyLayout();
    m_currencies = new QComboBox(m_frame->body());
    m_currencies->setObjectName(QStringLiteral("nbp-currency"));
    m_currencies->setAccessibleName(QStringLiteral("Waluta"));
    m_currencies->setMinimumHeight(40);
    for (const QString& code : nbpRateCurrencies())
        m_currencies->addItem(code, code);
    connect(m_currencies, &QComboBox::activated, this, [this](int index) {
        m_currency = m_currencies->itemData(index).toString();
        render();
    });
    body->addWidget(m_currencies);
    m_dayButton = new QPushButton(m_frame->body());
    m_dayButton->setObjectName(QStringLiteral("nbp-day"));
    m_dayButton->setProperty("variant", QStringLiteral("text"));
    connect(m_dayButton, &QPushButton::clicked, this, [this] { startDetached(pickDay(), this); });
    body->addWidget(m_dayButton, 0, Qt::AlignLeft);
    auto* note = new QLabel(QStringLiteral("Ostatnia tabela A przed wybranym dniem. To informacja pomocnicza. Walutę "
                                           "zwykłej krajowej faktury VAT wybierzesz w formularzu, w „Więcej opcji”. "
                                           "Dokument musi mieć własny sprawdzony kurs z datą i tabelą NBP."),
                            m_frame->body());
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    body->addWidget(note);
    m_resultLabel = new QLabel(m_frame->body());
    m_resultLabel->setObjectName(QStringLiteral("nbp-result"));
    m_resultLabel->setProperty("textRole", QStringLiteral("headline"));
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_resultLabel);
    m_progress = new QProgressBar(m_frame->body());
    m_progress->setObjectName(QStringLiteral("nbp-progress"));
    // An equal minimum and maximum of 0 makes Qt show a busy indicator without a percentage, as
    // the length of the lookup is unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    body->addWidget(m_progress);
    body->addStretch(1);
    m_frame->addCancel(QStringLiteral("nbp-close"), QStringLiteral("Zamknij"));
    m_fetch = m_frame->addMainAction(QStringLiteral("nbp-fetch"), QStringLiteral("Pobierz kurs"));
    connect(m_fetch, &QPushButton::clicked, this, [this] { startDetached(fetchRate(), this); });
    // A closed dialog can still exist for a while, which a QPointer cannot tell. The flag lets
    // fetchRate() recognise that case too.
    connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    render();
}

QString NbpRateDialog::resultText() const { return m_result; }

// While a lookup runs, the currency, the day and the fetch button are locked, so the inputs on
// screen stay those the pending request was made for.
void NbpRateDialog::render()
{
    m_currencies->setCurrentIndex(m_currencies->findData(m_currency));
    m_currencies->setEnabled(!m_loading);
    m_dayButton->setText(QStringLiteral("Dzień transakcji: ") + formatDateIso(m_day));
    m_dayButton->setEnabled(!m_loading);
    m_resultLabel->setText(m_result);
    m_resultLabel->setVisible(!m_result.isEmpty());
    m_progress->setVisible(m_loading);
    m_fetch->setEnabled(!m_loading);
}

QCoro::Task<void> NbpRateDialog::pickDay()
{
    QPointer<NbpRateDialog> self = this;
    // today() is read anew for the upper limit, so a dialog left open past midnight offers the new
    // day as well. A dismissed picker gives no date and leaves m_day as it was.
    QCoro::Task<std::optional<QDate>> asking = showDatePickerDialog(this, QDate(2020, 1, 1), m_day, today());
    const std::optional<QDate> picked = co_await std::move(asking);
    if (!self || !picked)
        co_return;
    m_day = *picked;
    render();
}

QCoro::Task<void> NbpRateDialog::fetchRate()
{
    // The method is public, so the disabled button alone would not prevent a second lookup from
    // starting during the first.
    if (m_loading)
        co_return;
    QPointer<NbpRateDialog> self = this;
    m_loading = true;
    render();
    // From the co_await until the check of self, the code uses only locals of the coroutine: the
    // currency copy, the HTTP client and the text. Reading m_currency there could touch a
    // destroyed dialog.
    const QString currency = m_currency;
    auto http = std::make_unique<QNetworkAccessManager>();
    QString text;
    try {
        NbpRateClient client(*http, m_host);
        QCoro::Task<NbpRate> fetching = client.fetchRate(currency, formatDateIso(m_day));
        const NbpRate rate = co_await std::move(fetching);
        // The rate is inserted as the text received, without rounding: EUR with rate 4.2512 gives
        // "1 EUR = 4.2512 PLN", followed by a second line with the table and its date.
        text = QStringLiteral("1 ") + currency + QStringLiteral(" = ") + rate.rate + QStringLiteral(" PLN\nTabela ")
               + rate.table + QStringLiteral(" z ") + rate.date;
    } catch (const std::exception& error) {
        // A failure takes the same way as a rate: its message becomes the result text and appears
        // in the same label.
        text = invoiceErrorMessage(error);
    }
    // The client working with this manager went out of scope with the try block, so the manager
    // can go now, on success and failure alike.
    http.reset();
    if (!self || m_closed)
        co_return;
    m_result = text;
    m_loading = false;
    render();
}

QCoro::Task<void> openNbpRateDialog(QWidget* parent, QUrl nbpHost)
{
    // There is no choice to report, so the lambda answers true however the dialog was closed.
    QCoro::Task<bool> showing = dialogResult<bool>(
        QPointer<NbpRateDialog>(new NbpRateDialog(std::move(nbpHost), parent)), [](NbpRateDialog&) { return true; });
    co_await std::move(showing);
}

} // namespace tinctoria
