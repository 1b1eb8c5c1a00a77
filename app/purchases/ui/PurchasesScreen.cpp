#include "purchases/ui/PurchasesScreen.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "einvoicing/FaXmlLabels.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/ui/PurchasePeriodDialog.h"
#include "purchases/ui/PurchaseRowTile.h"
#include "purchases/ui/PurchaseTableRow.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/WrapLayout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int maxContentWidth = 1440;
constexpr int headerInset = 16;
constexpr int statusFilterWidth = 236;

QIcon moduleIcon(const QString& key, qreal ratio)
{
    return QIcon(QPixmap::fromImage(renderModuleIcon(key, 20, true, ratio)));
}

QLabel* textLine(const QString& name, QWidget* parent, const QString& role = {})
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

QWidget* wrapRow(QWidget* parent, WrapLayout*& layout)
{
    auto* row = new QWidget(parent);
    layout = new WrapLayout(8, 8, row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

QPushButton* chip(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("chip"));
    button->setCheckable(true);
    return button;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

PurchasesScreen::PurchasesScreen(PurchasesState::Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_state(new PurchasesState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("purchases-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_denied = new QLabel(QStringLiteral("Dostęp tylko dla właściciela lakierni."), this);
    m_denied->setObjectName(QStringLiteral("purchases-denied"));
    m_denied->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_denied);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("purchases-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* canvas = new QWidget(m_scroll);
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(canvas);
    content->setMaximumWidth(maxContentWidth);
    centring->addStretch(0);
    centring->addWidget(content, 1);
    centring->addStretch(0);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);

    auto* header = new QWidget(content);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(headerInset, headerInset, headerInset, headerInset);
    headerColumn->setSpacing(10);
    buildHeader(headerColumn);
    column->addWidget(header);

    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("purchases-progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);

    m_empty = new QWidget(content);
    m_empty->setObjectName(QStringLiteral("purchases-empty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    auto* emptyTitle = new QLabel(QStringLiteral("Brak zapisanych faktur dla tego wyszukiwania."), m_empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setWordWrap(true);
    auto* emptyHint = new QLabel(QStringLiteral("Wybierz okres i pobierz listę z KSeF."), m_empty);
    emptyHint->setProperty("textRole", QStringLiteral("secondary"));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addWidget(emptyHint);
    column->addWidget(m_empty);

    m_rowsBox = new QWidget(content);
    m_rowsBox->setObjectName(QStringLiteral("purchases-rows"));
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(headerInset, 0, headerInset, 0);
    m_rows->setSpacing(8);
    column->addWidget(m_rowsBox);
    column->addStretch(1);
    m_scroll->setWidget(canvas);
    outer->addWidget(m_scroll);

    connect(m_state, &PurchasesState::changed, this, &PurchasesScreen::render);
    growOnScroll(
        *m_scroll, *this, [this] { return m_shown < m_listed.rows.size(); },
        [this] { showRows(int(std::min<qsizetype>(m_listed.rows.size(), m_shown + rowsPerStep))); });
    render();
    m_state->start();
}

PurchasesScreen::~PurchasesScreen() { m_state->dispose(); }

void PurchasesScreen::buildHeader(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();
    auto* environment = new QWidget(parent);
    auto* environmentRow = new QHBoxLayout(environment);
    environmentRow->setContentsMargins(0, 0, 0, 0);
    environmentRow->setSpacing(10);
    auto* chipFrame = new QFrame(environment);
    chipFrame->setObjectName(QStringLiteral("purchases-environment"));
    chipFrame->setProperty("card", true);
    auto* chipRow = new QHBoxLayout(chipFrame);
    chipRow->setContentsMargins(10, 4, 12, 4);
    chipRow->setSpacing(6);
    chipRow->addWidget(new ModuleIcon(QStringLiteral("cloud"), 18, true, chipFrame));
    chipRow->addWidget(new QLabel(QStringLiteral("KSeF ") + m_state->invoiceStore().environment(), chipFrame));
    environmentRow->addWidget(chipFrame);
    m_nipLine = textLine(QStringLiteral("purchases-nip"), environment, QStringLiteral("secondary"));
    m_nipLine->setText(QStringLiteral("Faktury wystawione na NIP ") + m_state->invoiceStore().nip());
    environmentRow->addWidget(m_nipLine, 1);
    column->addWidget(environment);

    m_search = new QLineEdit(parent);
    m_search->setObjectName(QStringLiteral("purchases-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj: dostawca, NIP, numer faktury lub KSeF"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, m_state, &PurchasesState::setSearchText);
    column->addWidget(m_search);

    WrapLayout* controls = nullptr;
    QWidget* controlsRow = wrapRow(parent, controls);
    for (int months = 1; months <= 3; ++months) {
        QPushButton* button =
            chip(months == 1 ? QStringLiteral("Ten miesiąc") : QString::number(months) + QStringLiteral(" miesiące"),
                 QStringLiteral("purchases-months-%1").arg(months), controlsRow);
        connect(button, &QPushButton::clicked, this, [this, months] { m_state->selectMonths(months); });
        controls->addWidget(button);
        m_monthChips.append(button);
    }
    m_periodButton = new QPushButton(controlsRow);
    m_periodButton->setObjectName(QStringLiteral("purchases-period"));
    m_periodButton->setIcon(moduleIcon(QStringLiteral("calendar"), devicePixelRatioF()));
    connect(m_periodButton, &QPushButton::clicked, this, &PurchasesScreen::pickPeriod);
    controls->addWidget(m_periodButton);
    m_download = new QPushButton(controlsRow);
    m_download->setObjectName(QStringLiteral("purchases-download"));
    m_download->setProperty("variant", QStringLiteral("filled"));
    m_download->setIcon(moduleIcon(QStringLiteral("cloud"), devicePixelRatioF()));
    connect(m_download, &QPushButton::clicked, this, [this] { startDetached(m_state->downloadPeriod(false), this); });
    controls->addWidget(m_download);
    m_downloadMore = new QPushButton(QStringLiteral("Pobierz kolejne"), controlsRow);
    m_downloadMore->setObjectName(QStringLiteral("purchases-download-more"));
    connect(m_downloadMore, &QPushButton::clicked, this,
            [this] { startDetached(m_state->downloadPeriod(true), this); });
    controls->addWidget(m_downloadMore);
    column->addWidget(controlsRow);

    WrapLayout* filters = nullptr;
    QWidget* filtersRow = wrapRow(parent, filters);
    m_onlyNew = chip(QStringLiteral("Tylko nowe"), QStringLiteral("purchases-only-new"), filtersRow);
    connect(m_onlyNew, &QPushButton::toggled, m_state, &PurchasesState::setOnlyNew);
    filters->addWidget(m_onlyNew);
    m_statusFilter = new QComboBox(filtersRow);
    m_statusFilter->setObjectName(QStringLiteral("purchases-status-filter"));
    m_statusFilter->setFixedWidth(statusFilterWidth);
    m_statusFilter->addItem(QStringLiteral("Wszystkie statusy"), QStringLiteral("all"));
    for (const PurchaseStatus status : allValues<PurchaseStatus>())
        m_statusFilter->addItem(purchaseStatusLabel(status), name(status));
    connect(m_statusFilter, &QComboBox::activated, this, [this](int index) {
        m_state->setStatusFilter(fromName<PurchaseStatus>(m_statusFilter->itemData(index).toString()));
    });
    filters->addWidget(m_statusFilter);
    column->addWidget(filtersRow);

    m_count = textLine(QStringLiteral("purchases-count"), parent);
    column->addWidget(m_count);
    QLabel* local = textLine(QStringLiteral("purchases-local-marks"), parent, QStringLiteral("secondary"));
    local->setText(QStringLiteral("Oznaczenia lokalne — bez połączenia synchronizacji."));
    column->addWidget(local);
    m_warning = textLine(QStringLiteral("purchases-warning"), parent, QStringLiteral("error"));
    column->addWidget(m_warning);

    m_paymentFilter = new QComboBox(parent);
    m_paymentFilter->setObjectName(QStringLiteral("purchases-payment-filter"));
    for (const PurchasePaymentFilterChoice& choice : purchasePaymentFilters())
        m_paymentFilter->addItem(choice.label, choice.key);
    m_paymentFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_paymentFilter, &QComboBox::activated, this,
            [this](int index) { m_state->setPaymentFilter(m_paymentFilter->itemData(index).toString()); });
    auto* paymentRow = new QWidget(parent);
    auto* paymentLayout = new QHBoxLayout(paymentRow);
    paymentLayout->setContentsMargins(0, 0, 0, 0);
    paymentLayout->addWidget(m_paymentFilter);
    paymentLayout->addStretch(1);
    column->addWidget(paymentRow);

    m_ownRegister = new QWidget(parent);
    m_ownRegister->setObjectName(QStringLiteral("purchases-own-register"));
    m_ownRegisterLines = new QVBoxLayout(m_ownRegister);
    m_ownRegisterLines->setContentsMargins(0, 0, 0, 0);
    m_ownRegisterLines->setSpacing(4);
    column->addWidget(m_ownRegister);
    QLabel* balanceNote = textLine(QStringLiteral("purchases-balance-note"), parent, QStringLiteral("secondary"));
    balanceNote->setText(QStringLiteral("Saldo własnego rejestru, nie banku. Tylko widoczne faktury; oczekujące wpisy "
                                        "nie zmieniają salda. Terminy ustalane z zapisanego XML."));
    column->addWidget(balanceNote);

    WrapLayout* sums = nullptr;
    m_grossSums = wrapRow(parent, sums);
    m_grossSums->setObjectName(QStringLiteral("purchases-gross-sums"));
    column->addWidget(m_grossSums);
    QLabel* sumsNote = textLine(QStringLiteral("purchases-sums-note"), parent, QStringLiteral("secondary"));
    sumsNote->setText(QStringLiteral("Sumy dotyczą tylko widocznej, pobranej listy. Nie oznaczają kosztu podatkowego "
                                     "ani salda płatności. Korekty są sumowane ze znakiem z dokumentu."));
    column->addWidget(sumsNote);

    m_info = textLine(QStringLiteral("purchases-info"), parent);
    column->addWidget(m_info);
    column->addSpacing(8);
    m_error = textLine(QStringLiteral("purchases-error"), parent, QStringLiteral("error"));
    column->addWidget(m_error);
}

void PurchasesScreen::setActive(bool active)
{
    m_state->setActive(active);
    render();
}

void PurchasesScreen::render()
{
    const bool allowed = m_state->hasAccess();
    m_denied->setVisible(!allowed);
    m_scroll->setVisible(allowed);
    if (!allowed)
        return;
    const QString key = m_state->searchText() + QChar(0) + m_state->paymentFilter() + QChar(0)
                        + QString::number(m_state->onlyNew()) + QChar(0)
                        + (m_state->statusFilter() ? name(*m_state->statusFilter()) : QString()) + QChar(0)
                        + m_state->periodFrom().toIso() + m_state->periodTo().toIso();
    const bool fromTop = key != m_listKey;
    m_listKey = key;
    m_listed = m_state->loading() ? PurchaseVisibleList() : m_state->visibleList();
    renderHeader(m_state->summaryOf(m_listed));
    renderList(fromTop);
}

void PurchasesScreen::renderHeader(const PurchaseListSummary& summary)
{
    const bool busy = m_state->busy();
    const bool loading = m_state->loading();
    for (int i = 0; i < m_monthChips.size(); ++i) {
        m_monthChips.at(i)->setChecked(m_state->monthsChip() == i + 1);
        m_monthChips.at(i)->setEnabled(!busy);
    }
    m_periodButton->setText(PurchasesState::formatDate(m_state->periodFrom()) + QStringLiteral(" – ")
                            + PurchasesState::formatDate(m_state->periodTo()));
    m_periodButton->setEnabled(!busy);
    m_download->setText(m_state->listFetched() ? QStringLiteral("Odśwież listę") : QStringLiteral("Pobierz z KSeF"));
    m_download->setEnabled(!busy && !loading);
    m_downloadMore->setVisible(m_state->hasMore());
    m_downloadMore->setEnabled(!busy);
    {
        const QSignalBlocker blocker(m_onlyNew);
        m_onlyNew->setChecked(m_state->onlyNew());
    }
    m_onlyNew->setEnabled(!busy);
    m_statusFilter->setCurrentIndex(std::max(
        0, m_statusFilter->findData(m_state->statusFilter() ? name(*m_state->statusFilter()) : QStringLiteral("all"))));
    m_statusFilter->setEnabled(!busy);
    m_paymentFilter->setCurrentIndex(std::max(0, m_paymentFilter->findData(m_state->paymentFilter())));
    m_paymentFilter->setEnabled(!busy);
    m_count->setText(
        QStringLiteral("Widoczne zapisane faktury: %1 · Nowe: %2").arg(m_listed.rows.size()).arg(summary.newCount));
    m_warning->setVisible(m_state->warningText().has_value());
    m_warning->setText(m_state->warningText().value_or(QString()));

    clearLayout(m_ownRegisterLines);
    for (const PurchaseListSummary::OwnRegister& line : summary.ownRegister) {
        QLabel* label = textLine(QStringLiteral("purchases-own-register-") + line.currency, m_ownRegister);
        label->setText(QStringLiteral("Własny rejestr ") + line.currency + QStringLiteral(" · Do zapłaty: ")
                       + formatXmlAmount(formatMinorUnitsBig(line.due)) + QStringLiteral(" · Do odzyskania: ")
                       + formatXmlAmount(formatMinorUnitsBig(line.toRecover)));
        m_ownRegisterLines->addWidget(label);
    }
    m_ownRegister->setVisible(!summary.ownRegister.isEmpty());
    clearLayout(m_grossSums->layout());
    for (const PurchaseListSummary::Gross& sum : summary.gross) {
        auto* label = new QLabel(QStringLiteral("Brutto ")
                                     + (sum.currency.isEmpty() ? QStringLiteral("(brak waluty)") : sum.currency)
                                     + QStringLiteral(": ") + sum.text,
                                 m_grossSums);
        label->setObjectName(QStringLiteral("purchases-gross-")
                             + (sum.currency.isEmpty() ? QStringLiteral("none") : sum.currency));
        label->setProperty("card", true);
        label->setStyleSheet(QStringLiteral("padding: 4px 10px;"));
        m_grossSums->layout()->addWidget(label);
    }
    m_grossSums->setVisible(!summary.gross.isEmpty());
    m_info->setVisible(m_state->infoText().has_value());
    m_info->setText(m_state->infoText().value_or(QString()));
    m_error->setVisible(m_state->errorText().has_value());
    m_error->setText(m_state->errorText().value_or(QString()));
    m_progress->setVisible(busy || loading);
}

void PurchasesScreen::renderList(bool fromTop)
{
    const bool loading = m_state->loading();
    m_empty->setVisible(!loading && m_listed.rows.isEmpty());
    m_table = width() >= tableFrom;
    const int shown = fromTop ? rowsPerStep : std::max(m_shown, rowsPerStep);
    fillWhileHidden(*m_rowsBox, [&] {
        for (QWidget* row : std::as_const(m_rowWidgets))
            delete row;
        m_rowWidgets.clear();
        m_shown = 0;
        if (m_table && !m_listed.rows.isEmpty()) {
            QWidget* header = PurchaseTableRow::header(m_rowsBox);
            m_rows->addWidget(header);
            m_rowWidgets.append(header);
        }
    });
    // The table is wider than a narrow column: the page then scrolls sideways.
    m_rowsBox->setMinimumWidth(m_table ? PurchaseTableRow::rowWidth() + 2 * headerInset : 0);
    if (fromTop)
        m_scroll->verticalScrollBar()->setValue(0);
    showRows(int(std::min<qsizetype>(m_listed.rows.size(), shown)));
    m_rowsBox->setVisible(!loading && !m_listed.rows.isEmpty());
}

void PurchasesScreen::showRows(int count)
{
    fillWhileHidden(*m_rowsBox, [&] {
        for (int i = m_shown; i < count; ++i) {
            QWidget* row = m_table
                               ? static_cast<QWidget*>(new PurchaseTableRow(*m_state, m_listed.rows.at(i), m_rowsBox))
                               : static_cast<QWidget*>(new PurchaseRowTile(*m_state, m_listed.rows.at(i), m_rowsBox));
            m_rows->addWidget(row);
            m_rowWidgets.append(row);
        }
    });
    m_shown = std::max(m_shown, count);
}

void PurchasesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if ((width() >= tableFrom) != m_table && m_state->hasAccess())
        renderList(false);
}

void PurchasesScreen::pickPeriod()
{
    if (m_state->busy())
        return;
    QPointer<PurchasesScreen> self(this);
    auto picking = [](QPointer<PurchasesScreen> self) -> QCoro::Task<void> {
        const QDate today = self->m_state->periodTo().toLocal().toDateTime().date();
        QCoro::Task<std::optional<std::pair<QDate, QDate>>> asking =
            pickPurchasePeriod(self, QDate(2020, 1, 1), Clock::nowLocal().toDateTime().date(),
                               self->m_state->periodFrom().toLocal().toDateTime().date(), today);
        const std::optional<std::pair<QDate, QDate>> range = co_await std::move(asking);
        if (self && range)
            self->m_state->selectRange(range->first, range->second);
    };
    startDetached(picking(self), this);
}

} // namespace tinctoria
