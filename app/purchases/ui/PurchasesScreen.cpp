/*
 * Lays out the purchases page over one PurchasesState and redraws it from that state. The fixed
 * widgets are built once; controls pass the user's actions to the state, and its changed signal
 * runs render(), which takes the visible list into m_listed and refreshes the header and the rows
 * from it. Rows are created in steps as the page scrolls, so m_listed, m_shown, m_table and
 * m_rowWidgets must change together, which renderList() sees to. In the other direction the state
 * asks for dialogs, pages and files through the prompts set here, which hold a guarded pointer to
 * the screen.
 */
#include "purchases/ui/PurchasesScreen.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "einvoicing/FaXmlLabels.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/ui/PurchaseBankDialog.h"
#include "purchases/ui/PurchaseBulkMarkDialog.h"
#include "purchases/ui/PurchaseDocumentPages.h"
#include "purchases/ui/PurchaseMarksConflictDialog.h"
#include "purchases/ui/PurchasePeriodDialog.h"
#include "purchases/ui/PurchaseRowTile.h"
#include "purchases/ui/PurchaseTableRow.h"
#include "purchases/ui/PurchaseZipDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"
#include "shell/ui/ModuleIcon.h"
#include "shell/ui/OverlayPage.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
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

// Returns the row widget and hands its new layout back through the reference, so callers pass a
// null pointer and add their controls to it afterwards.
QWidget* wrapRow(QWidget* parent, WrapLayout*& layout)
{
    auto* row = new QWidget(parent);
    layout = new WrapLayout(8, 8, row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A checkable button flips its own mark on a click, before the state has answered; renderHeader()
// then sets the mark to what the state holds.
QPushButton* chip(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("chip"));
    button->setCheckable(true);
    return button;
}

// start is text that is already formatted: the local time of the automatic download's cursor, or
// the first day of the period when there is no cursor.
QString scopeText(const QString& start)
{
    return QStringLiteral("Początek: ") + start
           + QStringLiteral(
               ". Pobieranie listy i XML, Podmiot 2. Nie działa po zamknięciu aplikacji. Ograniczony profil "
               "niskiego wolumenu; brak obsługi eksportów zbiorczych MF. Punkt HWM dotyczy wyłącznie "
               "zapisanego zakresu.");
}

// The widgets are deleted at once and not later, so the labels made right after this can take the
// same object names without an old one still among the children.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

// The state is created first, because building the header already reads the environment and the
// NIP from it. It is a child of the screen, so it lives as long as the screen does.
PurchasesScreen::PurchasesScreen(PurchasesState::Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_state(new PurchasesState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("purchases-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // This label and the scroll area below are alternatives: render() shows one and hides the
    // other, depending on access.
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
    // The content takes the width up to its maximum and the stretches share the rest. In a canvas
    // 2000 px wide the content is 1440 px, with 280 px on either side.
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
    // An empty range makes the bar show activity without a percentage, as the length of the work
    // is not known here.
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

    // The table scrolls sideways on its own where it is wider than the screen: the header above stays in view.
    m_tableScroll = new QScrollArea(content);
    m_tableScroll->setObjectName(QStringLiteral("purchases-table-scroll"));
    m_tableScroll->setFrameShape(QFrame::NoFrame);
    m_tableScroll->setWidgetResizable(true);
    // A vertical bar is not needed, because fitRowsHeight() makes the area as tall as its rows.
    m_tableScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsBox = new QWidget(m_tableScroll);
    m_rowsBox->setObjectName(QStringLiteral("purchases-rows"));
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(headerInset, 0, headerInset, 0);
    m_rows->setSpacing(8);
    m_tableScroll->setWidget(m_rowsBox);
    // Rows can change height after they are added, for example when their text wraps anew. The
    // filter sees this on the rows' box and has the area's height set again.
    m_rowsBox->installEventFilter(this);
    column->addWidget(m_tableScroll);
    column->addStretch(1);
    m_scroll->setWidget(canvas);
    outer->addWidget(m_scroll);

    // The signal and the prompts are connected before start() at the end, so that a change or a
    // question arising from the start reaches this screen. The render() before it gives the page
    // its first look without waiting for the load.
    connect(m_state, &PurchasesState::changed, this, &PurchasesScreen::render);
    setPrompts();
    // In the foreground from the start, as the screen is opened by the user; the application tells every change.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The state hears of both directions, leaving and coming back; the check for new invoices
        // belongs to coming back alone.
        m_state->setForeground(state == Qt::ApplicationActive);
        if (state == Qt::ApplicationActive)
            cameIntoView();
    });
    // The first function tells whether rows are left to draw, the second draws the next step. The
    // count is capped at the list's size: with a step of 30, 70 invoices listed and 60 drawn, it
    // asks for 70 and not 90.
    growOnScroll(
        *m_scroll, *this, [this] { return m_shown < m_listed.rows.size(); },
        [this] { showRows(int(std::min<qsizetype>(m_listed.rows.size(), m_shown + rowsPerStep))); });
    render();
    m_state->start();
}

// dispose() runs while the screen is still whole; the state object itself is deleted afterwards
// with the other children.
PurchasesScreen::~PurchasesScreen() { m_state->dispose(); }

// Creates the controls in the order they stand on the page. Labels left without text here, and the
// visibility of the changing parts, are filled in by renderHeader() and renderAutoDownload(), so
// render() has to follow before the page makes sense.
void PurchasesScreen::buildHeader(QVBoxLayout* column)
{
    // The column was installed on the header widget, so this is the owner of the rows and labels
    // made below.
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
    // The environment here and the NIP below are read once; render() does not refresh them.
    chipRow->addWidget(new QLabel(QStringLiteral("KSeF ") + m_state->invoiceStore().environment(), chipFrame));
    environmentRow->addWidget(chipFrame);
    m_nipLine = textLine(QStringLiteral("purchases-nip"), environment, QStringLiteral("secondary"));
    m_nipLine->setText(QStringLiteral("Faktury wystawione na NIP ") + m_state->invoiceStore().nip());
    environmentRow->addWidget(m_nipLine, 1);
    column->addWidget(environment);
    buildAutoDownload(column);

    m_search = new QLineEdit(parent);
    m_search->setObjectName(QStringLiteral("purchases-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj: dostawca, NIP, numer faktury lub KSeF"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    // The text goes straight to the state with each edit. render() does not write it back into the
    // box, so the redraw that follows leaves the cursor and the typing alone.
    connect(m_search, &QLineEdit::textChanged, m_state, &PurchasesState::setSearchText);
    column->addWidget(m_search);

    WrapLayout* controls = nullptr;
    QWidget* controlsRow = wrapRow(parent, controls);
    // The chips are appended in month order, and renderHeader() relies on it: the chip at index 0
    // means one month, the one at index 2 means three.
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
    // false here and true for "Pobierz kolejne" is the whole difference between the two download
    // buttons; the second is shown while the state reports that there is more to fetch.
    connect(m_download, &QPushButton::clicked, this, [this] { startDetached(m_state->downloadPeriod(false), this); });
    controls->addWidget(m_download);
    m_downloadMore = new QPushButton(QStringLiteral("Pobierz kolejne"), controlsRow);
    m_downloadMore->setObjectName(QStringLiteral("purchases-download-more"));
    connect(m_downloadMore, &QPushButton::clicked, this,
            [this] { startDetached(m_state->downloadPeriod(true), this); });
    controls->addWidget(m_downloadMore);
    m_connection = new QPushButton(QStringLiteral("Połączenie KSeF"), controlsRow);
    m_connection->setObjectName(QStringLiteral("purchases-connection"));
    m_connection->setProperty("variant", QStringLiteral("text"));
    connect(m_connection, &QPushButton::clicked, this, [this] {
        // The way to the connection settings is optional: without a function for it in the inputs
        // the button does nothing, and a busy state ignores the click too.
        if (!m_state->busy() && m_state->inputs().openConnection)
            m_state->inputs().openConnection();
    });
    controls->addWidget(m_connection);
    m_exportCsv = new QPushButton(QStringLiteral("Eksport widocznej listy CSV"), controlsRow);
    m_exportCsv->setObjectName(QStringLiteral("purchases-export-csv"));
    m_exportCsv->setIcon(appIcon(QStringLiteral("save-as"), colors::primary));
    connect(m_exportCsv, &QPushButton::clicked, this,
            [this] { startDetached(m_state->exportPurchasesCsv(m_listed.rows), m_state); });
    controls->addWidget(m_exportCsv);
    m_exportZip = new QPushButton(QStringLiteral("Paczka dla księgowości ZIP"), controlsRow);
    m_exportZip->setObjectName(QStringLiteral("purchases-export-zip"));
    m_exportZip->setIcon(appIcon(QStringLiteral("parcel"), colors::primary));
    connect(m_exportZip, &QPushButton::clicked, this,
            [this] { startDetached(m_state->savePurchasesZip(m_listed.rows), m_state); });
    controls->addWidget(m_exportZip);
    m_bankImport = new QPushButton(QStringLiteral("Import płatności zakupów CSV"), controlsRow);
    m_bankImport->setObjectName(QStringLiteral("purchases-bank-import"));
    m_bankImport->setIcon(moduleIcon(QStringLiteral("wallet"), devicePixelRatioF()));
    connect(m_bankImport, &QPushButton::clicked, this, [this] { startDetached(m_state->importBankCsv(), this); });
    controls->addWidget(m_bankImport);
    column->addWidget(controlsRow);

    WrapLayout* filters = nullptr;
    QWidget* filtersRow = wrapRow(parent, filters);
    m_onlyNew = chip(QStringLiteral("Tylko nowe"), QStringLiteral("purchases-only-new"), filtersRow);
    connect(m_onlyNew, &QPushButton::toggled, m_state, &PurchasesState::setOnlyNew);
    filters->addWidget(m_onlyNew);
    m_statusFilter = new QComboBox(filtersRow);
    m_statusFilter->setObjectName(QStringLiteral("purchases-status-filter"));
    m_statusFilter->setFixedWidth(statusFilterWidth);
    // The items carry a key as their data: "all" for no filter, otherwise the name of the status.
    // renderHeader() finds the current item by this key, so the keys on both sides must stay the
    // same.
    m_statusFilter->addItem(QStringLiteral("Wszystkie statusy"), QStringLiteral("all"));
    for (const PurchaseStatus status : allValues<PurchaseStatus>())
        m_statusFilter->addItem(purchaseStatusLabel(status), name(status));
    // activated comes from the user's choice and not from setCurrentIndex(), so renderHeader() can
    // set the box without calling the state again.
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

    WrapLayout* selection = nullptr;
    m_selectionRow = wrapRow(parent, selection);
    m_selectionRow->setObjectName(QStringLiteral("purchases-selection"));
    m_selectVisible = new QPushButton(QStringLiteral("Zaznacz widoczne"), m_selectionRow);
    m_selectVisible->setObjectName(QStringLiteral("purchases-select-visible"));
    m_selectVisible->setProperty("variant", QStringLiteral("text"));
    connect(m_selectVisible, &QPushButton::clicked, m_state, &PurchasesState::selectVisible);
    selection->addWidget(m_selectVisible);
    m_clearSelection = new QPushButton(QStringLiteral("Wyczyść zaznaczenie"), m_selectionRow);
    m_clearSelection->setObjectName(QStringLiteral("purchases-clear-selection"));
    m_clearSelection->setProperty("variant", QStringLiteral("text"));
    connect(m_clearSelection, &QPushButton::clicked, m_state, &PurchasesState::clearSelection);
    selection->addWidget(m_clearSelection);
    m_markSelected = new QPushButton(m_selectionRow);
    m_markSelected->setObjectName(QStringLiteral("purchases-mark-selected"));
    m_markSelected->setToolTip(QStringLiteral("Zmień oznaczenie zaznaczonych faktur"));
    auto* marks = new QMenu(m_markSelected);
    marks->setObjectName(QStringLiteral("purchases-mark-menu"));
    for (const PurchaseStatus status : allValues<PurchaseStatus>()) {
        QAction* action = marks->addAction(purchaseStatusLabel(status));
        action->setObjectName(QStringLiteral("purchases-mark-") + name(status));
        // The status is fixed when the menu is built, but the invoices are asked for when the
        // action is chosen, so one menu serves whatever is selected and visible at that moment.
        connect(action, &QAction::triggered, this,
                [this, status] { startDetached(m_state->bulkMark(m_state->visibleSelected(), status), m_state); });
    }
    m_markSelected->setMenu(marks);
    selection->addWidget(m_markSelected);
    m_zipSelected = new QPushButton(QStringLiteral("ZIP zaznaczonych"), m_selectionRow);
    m_zipSelected->setObjectName(QStringLiteral("purchases-zip-selected"));
    m_zipSelected->setIcon(appIcon(QStringLiteral("parcel"), colors::primary));
    connect(m_zipSelected, &QPushButton::clicked, this,
            [this] { startDetached(m_state->savePurchasesZip(m_state->visibleSelected()), m_state); });
    selection->addWidget(m_zipSelected);
    column->addWidget(m_selectionRow);

    m_paymentFilter = new QComboBox(parent);
    m_paymentFilter->setObjectName(QStringLiteral("purchases-payment-filter"));
    for (const PurchasePaymentFilterChoice& choice : purchasePaymentFilters())
        m_paymentFilter->addItem(choice.label, choice.key);
    m_paymentFilter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_paymentFilter, &QComboBox::activated, this,
            [this](int index) { m_state->setPaymentFilter(m_paymentFilter->itemData(index).toString()); });
    // The stretch after the box keeps it as wide as its contents; placed in the column directly,
    // it would spread over the page.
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
    m_packageProgress = textLine(QStringLiteral("purchases-package-progress"), parent);
    column->addWidget(m_packageProgress);
    m_cancelZip = new QPushButton(QStringLiteral("Anuluj przygotowanie paczki"), parent);
    m_cancelZip->setObjectName(QStringLiteral("purchases-cancel-zip"));
    m_cancelZip->setProperty("variant", QStringLiteral("text"));
    connect(m_cancelZip, &QPushButton::clicked, m_state, &PurchasesState::cancelZip);
    column->addWidget(m_cancelZip, 0, Qt::AlignLeft);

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

void PurchasesScreen::buildAutoDownload(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();
    m_autoBox = new QWidget(parent);
    m_autoBox->setObjectName(QStringLiteral("purchases-auto"));
    auto* autoColumn = new QVBoxLayout(m_autoBox);
    autoColumn->setContentsMargins(0, 0, 0, 0);
    autoColumn->setSpacing(4);
    m_autoSwitch = new QCheckBox(QStringLiteral("Automatycznie pobieraj nowe zakupy"), m_autoBox);
    m_autoSwitch->setObjectName(QStringLiteral("purchases-auto-switch"));
    // toggled also fires when code changes the mark, so renderAutoDownload() has to block signals
    // while it copies the state into the switch.
    connect(m_autoSwitch, &QCheckBox::toggled, this,
            [this](bool on) { startDetached(m_state->setAutoDownload(on), m_state); });
    autoColumn->addWidget(m_autoSwitch);
    QLabel* subtitle = textLine(QStringLiteral("purchases-auto-subtitle"), m_autoBox, QStringLiteral("secondary"));
    subtitle->setText(QStringLiteral("Co 15 minut, gdy ekran zakupów jest otwarty."));
    autoColumn->addWidget(subtitle);
    auto* scopeToggle = new QPushButton(QStringLiteral("Zakres automatycznego pobierania"), m_autoBox);
    scopeToggle->setObjectName(QStringLiteral("purchases-auto-scope-toggle"));
    scopeToggle->setProperty("variant", QStringLiteral("text"));
    scopeToggle->setCheckable(true);
    autoColumn->addWidget(scopeToggle, 0, Qt::AlignLeft);
    m_autoScope = textLine(QStringLiteral("purchases-auto-scope"), m_autoBox, QStringLiteral("secondary"));
    m_autoScope->setVisible(false);
    // The scope text is opened and closed by this toggle alone. Rendering changes its words and
    // not its visibility, so an opened text stays open through redraws.
    connect(scopeToggle, &QPushButton::toggled, m_autoScope, &QWidget::setVisible);
    autoColumn->addWidget(m_autoScope);
    m_autoMessage = textLine(QStringLiteral("purchases-auto-message"), m_autoBox);
    autoColumn->addWidget(m_autoMessage);
    m_autoSuccess = textLine(QStringLiteral("purchases-auto-success"), m_autoBox, QStringLiteral("secondary"));
    autoColumn->addWidget(m_autoSuccess);
    column->addWidget(m_autoBox);
}

// Brings the automatic download block in line with the state. The sync object may be null, and the
// part after the early return depends on it being there.
void PurchasesScreen::renderAutoDownload()
{
    const std::shared_ptr<PurchaseAutoSync>& autoSync = m_state->autoSync();
    // Shown, disabled, while the first load makes the state: the header keeps its height when the load ends, so the
    // list does not see a short moment without its rows.
    m_autoBox->setVisible(autoSync != nullptr || m_state->loading());
    m_autoSwitch->setEnabled(autoSync && !m_state->busy() && !m_state->loading());
    if (!autoSync) {
        // Without a sync object there is no cursor or message to show, so the scope starts at the
        // period's first day and both result lines are hidden.
        m_autoScope->setText(scopeText(PurchasesState::formatDate(m_state->periodFrom())));
        m_autoMessage->setVisible(false);
        m_autoSuccess->setVisible(false);
        return;
    }
    {
        // Without the blocker, setting the mark would fire toggled and send the state's own value
        // back to it as if the user had switched it. The inner scope ends the blocking right
        // after.
        const QSignalBlocker blocker(m_autoSwitch);
        m_autoSwitch->setChecked(autoSync->enabled());
    }
    // The cursor says how far the automatic download has come; until there is one, the start of
    // the chosen period stands in for it.
    const QString start = autoSync->cursor() ? PurchaseAutoSync::localText(*autoSync->cursor())
                                             : PurchasesState::formatDate(m_state->periodFrom());
    m_autoScope->setText(scopeText(start));
    m_autoMessage->setVisible(autoSync->message().has_value());
    m_autoMessage->setText(autoSync->message().value_or(QString()));
    m_autoSuccess->setVisible(autoSync->lastSuccess().has_value());
    // The time is read only when there is one; otherwise the label keeps its old text, which does
    // no harm as it was hidden just above.
    if (autoSync->lastSuccess())
        m_autoSuccess->setText(QStringLiteral("Ostatni pełny zakres: ")
                               + PurchaseAutoSync::localText(*autoSync->lastSuccess()));
}

// Tells the state, through the onTop prompt, whether the user sees this page uncovered. A modal
// dialog anywhere in the application covers it, and so does a visible overlay page in the same
// window; hidden overlay pages do not count.
bool PurchasesScreen::isOnTop() const
{
    if (QApplication::activeModalWidget())
        return false;
    for (const OverlayPage* page : window()->findChildren<OverlayPage*>()) {
        if (page->isVisible())
            return false;
    }
    return true;
}

// Runs when the page becomes active and when the application returns to the foreground. It does
// nothing while the page is not shown, while the first data is loading, or without access.
void PurchasesScreen::cameIntoView()
{
    if (!m_state->isShown() || m_state->loading() || !m_state->hasAccess())
        return;
    QPointer<PurchasesState> state(m_state);
    // The pointer is a parameter and not a capture, because a coroutine copies its parameters into
    // its own frame. The lambda is gone when this method returns, while the work may still be
    // waiting.
    auto checking = [](QPointer<PurchasesState> state) -> QCoro::Task<void> {
        QCoro::Task<void> ticking = state->autoDownloadTick();
        co_await std::move(ticking);
        // The state can be deleted during the first wait, so it is checked again before the marks
        // are synchronised. The order puts the download check first and the marks after it has
        // ended.
        if (!state)
            co_return;
        QCoro::Task<void> syncing = state->syncMarksWhenIdle();
        co_await std::move(syncing);
    };
    startDetached(checking(state), m_state);
}

void PurchasesScreen::setActive(bool active)
{
    // Asked before the state takes the new value. A second setActive(true) in a row therefore
    // redraws the page but does not start the check again.
    const bool cameIn = active && !m_state->isActive();
    m_state->setActive(active);
    render();
    // After the frame that shows the workspace.
    if (cameIn)
        QTimer::singleShot(0, this, &PurchasesScreen::cameIntoView);
}

// Redraws the whole page from the state. Without access it stops after switching to the notice,
// and the hidden contents stay as they were until access returns.
void PurchasesScreen::render()
{
    const bool allowed = m_state->hasAccess();
    m_denied->setVisible(!allowed);
    m_scroll->setVisible(allowed);
    if (!allowed)
        return;
    // The key holds what decides which list is meant: search, filters and period. The null
    // characters keep neighbouring texts apart, so the search "ab" with the filter "c" differs
    // from "a" with "bc".
    const QString key = m_state->searchText() + QChar(0) + m_state->paymentFilter() + QChar(0)
                        + QString::number(m_state->onlyNew()) + QChar(0)
                        + (m_state->statusFilter() ? name(*m_state->statusFilter()) : QString()) + QChar(0)
                        + m_state->periodFrom().toIso() + m_state->periodTo().toIso();
    // An unchanged key means the same list with new contents, such as a changed mark, and then the
    // user keeps the place in it. A changed key starts the list from its top.
    const bool fromTop = key != m_listKey;
    m_listKey = key;
    // While loading the list counts as empty. It has to be set before the calls below, as the
    // header counts and the rows are both taken from m_listed.
    m_listed = m_state->loading() ? PurchaseVisibleList() : m_state->visibleList();
    renderAutoDownload();
    renderHeader(m_state->summaryOf(m_listed));
    renderList(fromTop);
}

// Copies the state into the controls that buildHeader() made. It runs again with each redraw, so
// setting a control here must not look like an action of the user.
void PurchasesScreen::renderHeader(const PurchaseListSummary& summary)
{
    const bool busy = m_state->busy();
    const bool loading = m_state->loading();
    for (int i = 0; i < m_monthChips.size(); ++i) {
        // No blocker is needed here: the chips are connected to clicked, which setChecked() does
        // not emit. A chip whose months do not match the state loses the mark its click gave it.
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
    m_bankImport->setEnabled(m_state->canImportBankCsv());
    {
        // This chip is connected to toggled, which setChecked() does emit, so signals are held
        // back for this one call.
        const QSignalBlocker blocker(m_onlyNew);
        m_onlyNew->setChecked(m_state->onlyNew());
    }
    m_onlyNew->setEnabled(!busy);
    // findData() gives -1 for a key that is not in the box; the maximum turns that into the first
    // item, "Wszystkie statusy". The payment filter below falls back to its first item in the same
    // way.
    m_statusFilter->setCurrentIndex(std::max(
        0, m_statusFilter->findData(m_state->statusFilter() ? name(*m_state->statusFilter()) : QStringLiteral("all"))));
    m_statusFilter->setEnabled(!busy);
    m_paymentFilter->setCurrentIndex(std::max(0, m_paymentFilter->findData(m_state->paymentFilter())));
    m_paymentFilter->setEnabled(!busy);
    m_count->setText(
        QStringLiteral("Widoczne zapisane faktury: %1 · Nowe: %2").arg(m_listed.rows.size()).arg(summary.newCount));
    m_warning->setVisible(m_state->warningText().has_value());
    m_warning->setText(m_state->warningText().value_or(QString()));
    // Kept while loading, like the automatic download block: the header does not grow when the rows arrive.
    m_selectionRow->setVisible(!m_listed.rows.isEmpty() || loading);
    m_selectVisible->setEnabled(!busy && !loading);
    m_clearSelection->setEnabled(!busy && !loading);
    // Counts selected invoices within the visible list and not the whole selection. With three
    // selected and one of them filtered out, the button says 2 and matches what its menu works on.
    qsizetype selected = 0;
    for (const PurchaseInvoiceMeta& row : std::as_const(m_listed.rows))
        selected += m_state->selection().contains(row.ksefNumber()) ? 1 : 0;
    m_markSelected->setVisible(selected > 0);
    m_markSelected->setEnabled(!busy);
    m_markSelected->setText(QStringLiteral("Oznacz zaznaczone (%1)").arg(selected));
    m_zipSelected->setVisible(selected > 0);
    m_zipSelected->setEnabled(!busy);
    m_connection->setEnabled(!busy);
    // An export needs a finished list with at least one row, and no other work going on.
    const bool canExport = !busy && !loading && !m_listed.rows.isEmpty();
    m_exportCsv->setEnabled(canExport);
    m_exportZip->setEnabled(canExport);
    m_packageProgress->setVisible(m_state->packageProgress().has_value());
    m_packageProgress->setText(m_state->packageProgress().value_or(QString()));
    m_cancelZip->setVisible(m_state->zipPreparing());

    // These lines depend on which currencies occur, so they are thrown away and built anew.
    // Without clearing first, each redraw would add them once more.
    clearLayout(m_ownRegisterLines);
    for (const PurchaseListSummary::OwnRegister& line : summary.ownRegister) {
        // The currency is part of the object name, which tells the lines apart.
        QLabel* label = textLine(QStringLiteral("purchases-own-register-") + line.currency, m_ownRegister);
        label->setText(QStringLiteral("Własny rejestr ") + line.currency + QStringLiteral(" · Do zapłaty: ")
                       + formatXmlAmount(formatMinorUnitsBig(line.due)) + QStringLiteral(" · Do odzyskania: ")
                       + formatXmlAmount(formatMinorUnitsBig(line.toRecover)));
        m_ownRegisterLines->addWidget(label);
    }
    m_ownRegister->setVisible(!summary.ownRegister.isEmpty());
    clearLayout(m_grossSums->layout());
    for (const PurchaseListSummary::Gross& sum : summary.gross) {
        // Invoices may come without a currency. Their sum gets a label of its own with "(brak
        // waluty)", and "none" takes the currency's place in the object name.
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

// Throws the drawn rows away and builds them anew from m_listed. fromTop also returns the page to
// its beginning; otherwise about as many rows are built as there were.
void PurchasesScreen::renderList(bool fromTop)
{
    const bool loading = m_state->loading();
    m_empty->setVisible(!loading && m_listed.rows.isEmpty());
    // Kept for the whole fill: the rows that showRows() adds later on scrolling take the same
    // form, and resizeEvent() compares against it to see whether the form must change.
    m_table = wantsTable();
    // With a step of 30 and 90 rows drawn, a redraw of the same list builds 90 again, so the place
    // the user had scrolled to still exists. A new list starts with 30.
    const int shown = fromTop ? rowsPerStep : std::max(m_shown, rowsPerStep);
    fillWhileHidden(*m_rowsBox, [&] {
        // Deleting a widget also removes it from the layout. The list must be cleared straight
        // after, as it still holds the old pointers.
        for (QWidget* row : std::as_const(m_rowWidgets))
            delete row;
        m_rowWidgets.clear();
        // showRows() starts at m_shown, so without this reset it would take the deleted rows for
        // present and leave them out.
        m_shown = 0;
        // The title row goes into m_rowWidgets so that the next redraw deletes it with the others,
        // but it is not counted in m_shown, which is an index into the invoices. An empty list
        // gets no titles.
        if (m_table && !m_listed.rows.isEmpty()) {
            QWidget* header = PurchaseTableRow::header(m_rowsBox);
            m_rows->addWidget(header);
            m_rowWidgets.append(header);
        }
    });
    // The table is wider than a narrow screen: it then scrolls sideways in its own area.
    m_rowsBox->setMinimumWidth(m_table ? PurchaseTableRow::rowWidth() + 2 * headerInset : 0);
    // Other redraws leave the scroll bar alone.
    if (fromTop)
        m_scroll->verticalScrollBar()->setValue(0);
    // The wanted number may be larger than the list, for example 30 for a list of 12; showRows()
    // reads the list by index and needs the capped count.
    showRows(int(std::min<qsizetype>(m_listed.rows.size(), shown)));
    m_tableScroll->setVisible(!loading && !m_listed.rows.isEmpty());
    fitRowsHeight();
}

void PurchasesScreen::fitRowsHeight()
{
    // The rows' own area never scrolls up and down: it is as tall as its rows at the width they get, and the page
    // scrolls over it.
    const int viewport = m_tableScroll->viewport()->width();
    const int width = std::max(viewport, m_rowsBox->minimumWidth());
    QLayout* layout = m_rowsBox->layout();
    // Wrapped text makes the height depend on the width; a layout without such contents just
    // reports its preferred height.
    int height = layout->hasHeightForWidth() ? layout->heightForWidth(width) : layout->sizeHint().height();
    // A sideways scroll bar takes its height from the area, so room is added for it. The table
    // asks for 1182 px plus the payment cell, so an area of 1000 px needs the bar; tiles have a
    // minimum of 0 and do not.
    if (m_rowsBox->minimumWidth() > m_tableScroll->width())
        height += m_tableScroll->horizontalScrollBar()->sizeHint().height();
    // Setting the height leads to new layout and resize events, which come back here through the
    // event filter. Leaving an equal height untouched is what ends that circle.
    if (m_tableScroll->height() != height)
        m_tableScroll->setFixedHeight(height);
}

// Watches the rows' box and passes the event on, so the box still handles it as usual.
bool PurchasesScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rowsBox && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        fitRowsHeight();
    return QWidget::eventFilter(watched, event);
}

// Adds rows from m_shown up to count, in the form chosen by the last renderList(). count is a
// total and not a number of rows to add, and must not exceed the size of m_listed; both callers
// cap it.
void PurchasesScreen::showRows(int count)
{
    fillWhileHidden(*m_rowsBox, [&] {
        for (int i = m_shown; i < count; ++i) {
            // The two row classes have no common type the conditional could pick by itself, hence
            // the casts to QWidget.
            QWidget* row = m_table
                               ? static_cast<QWidget*>(new PurchaseTableRow(*m_state, m_listed.rows.at(i), m_rowsBox))
                               : static_cast<QWidget*>(new PurchaseRowTile(*m_state, m_listed.rows.at(i), m_rowsBox));
            m_rows->addWidget(row);
            m_rowWidgets.append(row);
        }
    });
    // A count below what is already drawn adds nothing and must not lower the number either, or
    // the next step would draw rows twice.
    m_shown = std::max(m_shown, count);
    fitRowsHeight();
}

// Goes by the width of the window and not of this page, so what stands beside the page in the
// window does not change the form.
bool PurchasesScreen::wantsTable() const { return window()->width() >= tableFrom; }

void PurchasesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rows are rebuilt when the width crosses the limit between tiles and table, not on each
    // resize. The list is the same, so the place in it is kept. Without access there is nothing to
    // show, and render() will choose the form later.
    if (wantsTable() != m_table && m_state->hasAccess())
        renderList(false);
    fitRowsHeight();
}

void PurchasesScreen::pickPeriod()
{
    if (m_state->busy())
        return;
    QPointer<PurchasesScreen> self(this);
    // As in cameIntoView(), the guarded pointer is passed as a parameter so that it lives in the
    // coroutine and not in the lambda, which ends with this method.
    auto picking = [](QPointer<PurchasesScreen> self) -> QCoro::Task<void> {
        // The last day of the chosen period in local time; the current day is taken from the clock
        // in the call below. Both ends of the period are converted to local dates before the
        // dialog gets them.
        const QDate today = self->m_state->periodTo().toLocal().toDateTime().date();
        QCoro::Task<std::optional<std::pair<QDate, QDate>>> asking =
            pickPurchasePeriod(self, QDate(2020, 1, 1), Clock::nowLocal().toDateTime().date(),
                               self->m_state->periodFrom().toLocal().toDateTime().date(), today);
        const std::optional<std::pair<QDate, QDate>> range = co_await std::move(asking);
        // The screen may have been closed while the dialog was open, and a dialog left without a
        // choice gives no range. Either way the period stays as it is.
        if (self && range)
            self->m_state->selectRange(range->first, range->second);
    };
    startDetached(picking(self), this);
}

// Gives the state its ways to ask the user, so that it does not need to know the screen. The
// functions can be called after the screen is gone, so they check the pointer first and then
// answer false, no value, or nothing.
void PurchasesScreen::setPrompts()
{
    QPointer<PurchasesScreen> self(this);
    PurchasesState::Prompts prompts;
    prompts.confirmBulkMark = [self](int count, PurchaseStatus status) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> asking = askToConfirm(purchaseBulkMarkDialog(self, count, status));
        co_return co_await std::move(asking);
    };
    prompts.compareMarks = [self](PurchaseInvoiceMeta document, PurchaseInvoiceMark device,
                                  PurchaseInvoiceMarkRecord server) -> QCoro::Task<std::optional<bool>> {
        // No value is a third answer beside true and false: no decision was made between the two
        // marks.
        if (!self)
            co_return std::nullopt;
        // The dialog asks about access again through the function below, possibly when the screen
        // is already gone. It therefore holds its own guarded pointer to the state, and a deleted
        // state counts as no access.
        const QPointer<PurchasesState> state = self->m_state;
        QCoro::Task<std::optional<bool>> asking = askPurchaseMarksConflict(
            self, state->inputs().store, [state] { return state && state->hasAccess(); }, document.invoiceNumber(),
            device, server);
        co_return co_await std::move(asking);
    };
    prompts.onTop = [self] { return self && self->isOnTop(); };
    prompts.confirmZip = [self](int count) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> asking = askToConfirm(purchaseZipDialog(self, count));
        co_return co_await std::move(asking);
    };
    prompts.notify = [self](QString text) {
        if (self)
            showSnackBar(self, text);
    };
    prompts.openPage = [self](PurchaseDocumentPage page) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // The page is placed over the whole window and not just this screen; isOnTop() looks for
        // overlay pages from the same window.
        QCoro::Task<void> showing = showPurchaseDocumentPage(self->window(), *self->m_state, std::move(page));
        co_await std::move(showing);
    };
    prompts.pickFile = [self](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
        // The file picker is optional. Without one the answer is the same as when no file was
        // chosen.
        if (!self || !self->m_pickFile)
            co_return std::nullopt;
        // A copy in the coroutine, so the picker stays usable during the wait even when the screen
        // and its member are deleted.
        PurchaseFilePicker pick = self->m_pickFile;
        QCoro::Task<std::optional<PickedFile>> picking = pick(std::move(extensions));
        co_return co_await std::move(picking);
    };
    // The dialog's state comes by reference and is used during the wait, so the caller must keep
    // it alive until the returned task has finished.
    prompts.showBankDialog = [self](PurchaseBankDialogState& dialog) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> showing = showPurchaseBankDialog(self, dialog);
        co_await std::move(showing);
    };
    prompts.notify = [self](QString text) {
        if (self)
            showSnackBar(self, text, true);
    };
    m_state->setPrompts(std::move(prompts));
}

} // namespace tinctoria
