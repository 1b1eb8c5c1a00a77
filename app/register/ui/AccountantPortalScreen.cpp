/*
 * Shows the accountant's list of documents and passes each user action on to the state object as a
 * detached task. The constructor builds the fixed widgets once; after that render() copies the
 * state into them on every changed(), so handlers do not touch the widgets' contents themselves.
 * The screen is also the state's host, which is how the period picker and the save dialog get a
 * parent window and the file service. The list of documents already drawn is remembered, so that a
 * longer list only gains cards.
 */
#include "register/ui/AccountantPortalScreen.h"

#include "base/ActionErrorMessage.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/CentredColumn.h"
#include "shell/ui/LayoutItems.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/SaveBytesAs.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/TextLabel.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int portalColumnWidth = 1100;

QString portalPeriodText(const DateRange& period)
{
    return formatDateIso(period.start) + QStringLiteral(" – ") + formatDateIso(period.end);
}

} // namespace

// m_state is declared before m_services, so it reads services.invoicePdf before services is moved
// away. Swapping the two members in the header would hand the state an emptied builder.
AccountantPortalScreen::AccountantPortalScreen(BackendClient& backend, QList<Json> companies,
                                               std::function<QCoro::Task<void>()> signOut,
                                               AccountantPortalServices services, QWidget* parent)
    : QWidget(parent)
    , m_state(new AccountantPortalState(backend, std::move(companies), services.invoicePdf, this))
    , m_services(std::move(services))
    , m_signOut(std::move(signOut))
{
    setObjectName(QStringLiteral("accountant-portal-screen"));
    m_state->setHost(this);

    auto* columnHost = new QWidget;
    auto* column = new QVBoxLayout(columnHost);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget* body = centredColumn(columnHost, portalColumnWidth);

    column->addWidget(textLabel(QStringLiteral("Dostęp obejmuje tylko wystawione faktury udostępnionej lakierni, bez "
                                               "zleceń, magazynu i wysyłki do KSeF. Statusy dotyczą środowiska KSeF "
                                               "TEST; tryb produkcyjny jest wyłączony."),
                                columnHost, QStringLiteral("secondary")));
    column->addWidget(textLabel(QStringLiteral("Udostępniona lakiernia"), columnHost, QStringLiteral("fieldLabel")));
    m_company = new QComboBox(columnHost);
    m_company->setObjectName(QStringLiteral("accountant-portal-company"));
    m_company->setPlaceholderText(QStringLiteral("Wybierz lakiernię"));
    // The company id is stored as the item's data. The pick handler reads it from there, and
    // render() finds the item to show by it.
    for (const Json& company : m_state->companies())
        m_company->addItem(AccountantPortalState::companyItemText(company), AccountantPortalState::companyId(company));
    // No company is chosen at the start, so the placeholder shows. Done before the connection
    // below, so it cannot start a load.
    m_company->setCurrentIndex(-1);
    connect(m_company, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QString id = m_company->itemData(index).toString();
        // An empty selectedCompany() differs from every id, so the first pick goes through, while
        // picking the company already selected starts nothing.
        if (m_state->selectedCompany() != id)
            startDetached(m_state->selectCompany(id), this);
    });
    column->addWidget(m_company);

    auto* actions = new QWidget(columnHost);
    auto* row = new WrapLayout(8, 8, actions);
    m_period = new QPushButton(appIcon(QStringLiteral("calendar-check"), colors::primary), QString(), actions);
    m_period->setObjectName(QStringLiteral("accountant-portal-period"));
    connect(m_period, &QPushButton::clicked, this, [this] { startDetached(m_state->choosePeriod(), this); });
    row->addWidget(m_period);
    m_refresh = new QPushButton(QStringLiteral("Odśwież dokumenty"), actions);
    m_refresh->setObjectName(QStringLiteral("accountant-portal-refresh"));
    m_refresh->setProperty("variant", QStringLiteral("filled"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { startDetached(m_state->loadDocuments(false), this); });
    row->addWidget(m_refresh);
    m_more = new QPushButton(QStringLiteral("Pobierz kolejne"), actions);
    m_more->setObjectName(QStringLiteral("accountant-portal-more"));
    // The same call as the refresh button makes, with the flag set to ask for a further page;
    // render() shows this button only while hasMore() holds.
    connect(m_more, &QPushButton::clicked, this, [this] { startDetached(m_state->loadDocuments(true), this); });
    row->addWidget(m_more);
    column->addWidget(actions);

    m_progress = busyBar(QStringLiteral("accountant-portal-progress"), columnHost);
    column->addWidget(m_progress);
    m_message = textLabel(QString(), columnHost, QStringLiteral("error"), QStringLiteral("accountant-portal-message"));
    column->addWidget(m_message);
    m_empty = textLabel(QStringLiteral("Wybierz firmę i okres, aby odczytać dokumenty."), columnHost,
                        QStringLiteral("secondary"), QStringLiteral("accountant-portal-empty"));
    column->addWidget(m_empty);
    m_cards = new QWidget(columnHost);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(8);
    column->addWidget(m_cards);

    // Without a sign-out function the button stays null, and the page layout below is given that
    // null in its place.
    if (m_signOut) {
        m_signOutButton = new QPushButton(appIcon(QStringLiteral("logout"), colors::blue), QStringLiteral("Wyloguj"));
        m_signOutButton->setObjectName(QStringLiteral("accountant-sign-out"));
        m_signOutButton->setProperty("variant", QStringLiteral("text"));
        connect(m_signOutButton, &QPushButton::clicked, this, &AccountantPortalScreen::signOut);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new PageLayout(QStringLiteral("Księgowość · tylko odczyt"), QString(), body, m_signOutButton, this));

    connect(m_state, &AccountantPortalState::changed, this, &AccountantPortalScreen::render);
    // Nothing has been signalled yet, so the first render is called by hand; it fills in the
    // period text and hides the parts that do not apply.
    render();
}

// The state is a child of this widget and is deleted only in the base destructor, after this body
// has run. Closing it and taking the host away here keeps it from calling a screen whose own part
// is already destroyed.
AccountantPortalScreen::~AccountantPortalScreen()
{
    m_state->close();
    m_state->setHost(nullptr);
}

// Sets every changing widget from the state alone, so it can run at any time and any number of
// times. While a load runs, the controls stay visible but disabled.
void AccountantPortalScreen::render()
{
    const AccountantPortalState& state = *m_state;
    const bool idle = !state.loading();
    m_company->setEnabled(idle);
    // The field shows the company whose documents are listed, whatever was picked while a call ran.
    const int selected = state.selectedCompany() ? m_company->findData(*state.selectedCompany()) : -1;
    if (m_company->currentIndex() != selected) {
        // Keeps the pick handler from running for a choice that came from the state and not from
        // the user. An id missing from the box gives -1, which empties the field.
        const QSignalBlocker quiet(m_company);
        m_company->setCurrentIndex(selected);
    }
    m_period->setText(portalPeriodText(state.period()));
    m_period->setEnabled(idle);
    m_refresh->setEnabled(idle && state.selectedCompany().has_value());
    m_more->setVisible(state.hasMore());
    m_more->setEnabled(idle);
    m_progress->setVisible(state.loading());
    m_message->setText(state.message().value_or(QString()));
    m_message->setVisible(state.message().has_value());
    // Hidden during a load, when the progress bar stands in for it, and shown again if the
    // finished load left no documents.
    m_empty->setVisible(idle && state.documents().isEmpty());
    renderDocuments();
}

// Draws only what is missing. With cards for A and B and a new list A, B, C, the old list is a
// prefix, so the loop starts at 2 and adds one card. With a new list B, C, the prefix test fails,
// all cards go and the loop starts at 0.
void AccountantPortalScreen::renderDocuments()
{
    if (m_shownDocuments != m_state->documents()) {
        // A further page only adds cards after those already shown.
        const QList<Json>& documents = m_state->documents();
        // The size test has to come first: std::equal walks the whole shown list and would read
        // past the end of a shorter new one.
        const bool extends = m_shownDocuments.size() <= documents.size()
                             && std::equal(m_shownDocuments.cbegin(), m_shownDocuments.cend(), documents.cbegin());
        if (!extends) {
            deleteLayoutItems(m_cardsLayout);
            // The loop below starts at this list's size, so it must be empty once the cards are
            // gone, or the first documents would get no card.
            m_shownDocuments.clear();
        }
        // Drawn once per pass for the screen's current pixel ratio and shared by the new cards.
        const QIcon pdfIcon(QPixmap::fromImage(renderModuleIcon(QStringLiteral("pdf"), 28, true, devicePixelRatioF())));
        for (qsizetype i = m_shownDocuments.size(); i < documents.size(); ++i) {
            const Json& document = documents[i];
            auto* card = new QFrame(m_cards);
            card->setObjectName(QStringLiteral("accountant-document-%1").arg(i));
            makeRaisedCard(*card);
            auto* line = new QHBoxLayout(card);
            line->setContentsMargins(16, 10, 12, 10);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(textLabel(AccountantPortalState::documentNumber(document), card,
                                       QStringLiteral("headline"), QStringLiteral("accountant-document-number")));
            texts->addWidget(textLabel(AccountantPortalState::documentDetails(document), card,
                                       QStringLiteral("secondary"), QStringLiteral("accountant-document-details")));
            line->addLayout(texts, 1);
            auto* save = new QToolButton(card);
            // The same name on every card; the loop at the end finds the buttons by it.
            save->setObjectName(QStringLiteral("accountant-document-pdf"));
            save->setIcon(pdfIcon);
            save->setIconSize(QSize(28, 28));
            save->setMinimumSize(44, 44);
            save->setAutoRaise(true);
            save->setToolTip(QStringLiteral("Zapisz podgląd PDF"));
            // The document is captured by value, because the state's list can be replaced while
            // the card still exists.
            connect(save, &QToolButton::clicked, this,
                    [this, document] { startDetached(m_state->savePdfPreview(document), this); });
            line->addWidget(save, 0, Qt::AlignVCenter);
            m_cardsLayout->addWidget(card);
        }
        m_shownDocuments = documents;
    }
    // Runs even when the list is unchanged, since the start and end of a load alter only whether
    // saving is allowed.
    const QList<QToolButton*> saves = m_cards->findChildren<QToolButton*>(QStringLiteral("accountant-document-pdf"));
    for (QToolButton* save : saves)
        save->setEnabled(!m_state->loading());
}

QCoro::Task<std::optional<DateRange>> AccountantPortalScreen::pickPeriod(QDate first, DateRange initial, QDate last)
{
    QCoro::Task<std::optional<DateRange>> picking = pickDateRange(this, first, initial, last);
    co_return co_await std::move(picking);
}

// The exception is raised inside the task, so it reaches whoever awaits it. The dialogs are held
// by a plain pointer and must outlive the save.
QCoro::Task<std::optional<QString>> AccountantPortalScreen::offerPdf(QByteArray pdf, QString suggestedName)
{
    if (!m_services.fileDialogs)
        throw StateError(QStringLiteral("Zapis plików jest niedostępny."));
    QCoro::Task<std::optional<QString>> saving =
        saveBytesAs(*m_services.fileDialogs, {QStringLiteral("pdf")}, std::move(pdf), std::move(suggestedName));
    co_return co_await std::move(saving);
}

void AccountantPortalScreen::signOut()
{
    if (!m_signOut || !m_signOutButton)
        return;
    // Blocks a second sign-out while the first runs. Only the failure handler enables the button
    // again.
    m_signOutButton->setEnabled(false);
    QPointer<AccountantPortalScreen> self(this);
    // Started without this screen as context, unlike the other actions, because signing out may
    // take the screen away. The handler therefore checks the guarded pointer before it touches the
    // button or shows the message.
    startDetached(m_signOut(), nullptr, [self](std::exception_ptr failure) {
        if (!self)
            return;
        self->m_signOutButton->setEnabled(true);
        showSnackBar(self, actionErrorMessage(failure));
    });
}

} // namespace tinctoria
