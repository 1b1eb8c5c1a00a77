/*
 * Shows paint demand from one of two reports, the backend's when present and otherwise the one
 * computed from the local store. Whatever replaces the shown report must call reindex() and then
 * render(), since `m_visible` holds positions in that report's lines and render() is what
 * recomputes them. User actions change a field such as the query, the selection or the tile limit,
 * and then draw again from the fields. Loading and exporting are coroutines that may resume after
 * the page is gone, so they check a QPointer before touching members. `m_loadGeneration` tells a
 * current answer from one overtaken by a store change.
 */
#include "stock/ui/PaintDemandScreen.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FillWhileHidden.h"
#include "shell/ui/GrowOnScroll.h"
#include "shell/ui/SaveBytesAs.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "stock/PaintLayers.h"
#include "stock/WorkshopPaintDemand.h"
#include "stock/ui/OrderPaintCheckSheet.h"
#include "stock/ui/PaintReorderSheet.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QString fetchFailedText =
    QStringLiteral("Nie pobrano pełnego zestawienia. Sprawdź połączenie i uprawnienia, a następnie odśwież.");
const QString exportFailedText = QStringLiteral("Nie udało się zapisać zestawienia. Spróbuj ponownie.");

// The parent owns the label. Without a name the object name is left unset.
QLabel* wrapped(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    return pushButton;
}

} // namespace

PaintDemandScreen::PaintDemandScreen(AppStore& store, PaintDemandServices services, QWidget* window)
    : OverlayPage(window, QStringLiteral("Brakujące farby"))
    , m_store(store)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("paint-demand-screen"));
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("paint-demand-refresh"));
    m_refresh->setIcon(appIcon(QStringLiteral("update"), colors::primary));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(QStringLiteral("Odśwież zestawienie"));
    addTitleAction(m_refresh);

    QWidget* page = body();
    m_denied =
        wrapped(QStringLiteral("Brak dostępu do zestawienia farb."), page, QStringLiteral("paint-demand-denied"));
    m_denied->setAlignment(Qt::AlignCenter);
    // The refusal and the content share the body; render() shows one and hides the other according
    // to the permission.
    bodyLayout()->addWidget(m_denied, 1);
    m_content = new QWidget(page);
    bodyLayout()->addWidget(m_content);
    bodyLayout()->addStretch(1);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("paint-demand-progress"));
    // An empty range makes Qt draw a busy bar without a percentage, as the length of a fetch is
    // unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);
    auto* heading = wrapped(QStringLiteral("Farby do przyjętych zleceń"), m_content);
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 17px;"));
    column->addWidget(heading);
    column->addWidget(
        wrapped(QStringLiteral("Podkład, kolor i klar — wspólny plan dla przyjętych zleceń."), m_content));
    m_source = wrapped(QString(), m_content, QStringLiteral("paint-demand-source"));
    m_source->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_source);
    m_error = wrapped(QString(), m_content, QStringLiteral("paint-demand-error"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    column->addWidget(m_error);

    auto* actions = new QWidget(m_content);
    auto* actionRow = new WrapLayout(8, 8, actions);
    m_order = button(QString(), QStringLiteral("paint-demand-order"), actions);
    m_order->setProperty("variant", QStringLiteral("filled"));
    m_markShort = button(QStringLiteral("Zaznacz brakujące"), QStringLiteral("paint-demand-mark-short"), actions);
    m_clear = button(QStringLiteral("Wyczyść wybór"), QStringLiteral("paint-demand-clear"), actions);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_order), static_cast<QWidget*>(m_markShort), static_cast<QWidget*>(m_clear)})
        actionRow->addWidget(widget);
    column->addWidget(actions);
    m_figures = wrapped(QString(), m_content, QStringLiteral("paint-demand-figures"));
    column->addWidget(m_figures);

    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("paint-demand-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj farby, dostawcy lub zlecenia"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    m_sufficient = new QCheckBox(QStringLiteral("Pokaż także farby z wystarczającym stanem"), m_content);
    m_sufficient->setObjectName(QStringLiteral("paint-demand-sufficient"));
    column->addWidget(m_sufficient);
    auto* exports = new QWidget(m_content);
    auto* exportRow = new WrapLayout(8, 8, exports);
    m_save = button(QStringLiteral("Zapisz CSV"), QStringLiteral("paint-demand-save"), exports);
    m_copy = button(QStringLiteral("Kopiuj listę"), QStringLiteral("paint-demand-copy"), exports);
    exportRow->addWidget(m_save);
    exportRow->addWidget(m_copy);
    column->addWidget(exports);
    m_count = wrapped(QString(), m_content, QStringLiteral("paint-demand-count"));
    column->addWidget(m_count);
    m_empty = wrapped(QString(), m_content, QStringLiteral("paint-demand-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_empty);
    m_cards = new QWidget(m_content);
    m_cards->setObjectName(QStringLiteral("paint-demand-cards"));
    auto* cardColumn = new QVBoxLayout(m_cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(8);
    column->addWidget(m_cards);
    m_more = button(QStringLiteral("Pokaż więcej"), QStringLiteral("paint-demand-more"), m_content);
    column->addWidget(m_more, 0, Qt::AlignHCenter);

    auto* helpToggle = new QToolButton(m_content);
    helpToggle->setObjectName(QStringLiteral("paint-demand-help"));
    helpToggle->setText(QStringLiteral("Jak liczymy zapotrzebowanie?"));
    helpToggle->setCheckable(true);
    helpToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    helpToggle->setArrowType(Qt::RightArrow);
    helpToggle->setAutoRaise(true);
    column->addWidget(helpToggle, 0, Qt::AlignLeft);
    auto* help = wrapped(
        QStringLiteral("Sumujemy dostępne przyjęte zlecenia, także produkcję własną zgodnie z uprawnieniami. Wyłączone "
                       "warstwy i już pomalowane zlecenia są pomijane. Plan nie rezerwuje ani nie odejmuje farby. Brak "
                       "= zapotrzebowanie minus stan magazynu; stany minimalne i zamówione dostawy nie są doliczane. "
                       "Nieznane zużycie oraz nieprzypisane farby mogą zwiększyć rzeczywisty brak. Uzupełnij je w "
                       "edycji zlecenia lub ustawieniach norm."),
        m_content, QStringLiteral("paint-demand-help-text"));
    help->hide();
    column->addWidget(help);
    connect(helpToggle, &QToolButton::toggled, this, [helpToggle, help](bool open) {
        helpToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        help->setVisible(open);
    });

    // Shared by the timer, the refresh button and the first load; load() itself turns away calls
    // it cannot serve.
    const auto startLoad = [this] { startDetached(load(), this); };
    // onStoreChanged() restarts the timer, so a burst of changes ends in one fetch. With 300 ms,
    // changes at 0, 100 and 250 ms lead to a single fetch at about 550 ms.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(300);
    connect(&m_refreshTimer, &QTimer::timeout, this, startLoad);
    connect(m_refresh, &QToolButton::clicked, this, startLoad);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        // Another filter gives another list, so the tile limit goes back to its first step instead
        // of keeping what scrolling had added.
        m_cardLimit = tilesPerStep;
        render();
    });
    connect(m_sufficient, &QCheckBox::toggled, this, [this](bool on) {
        m_showSufficient = on;
        m_cardLimit = tilesPerStep;
        render();
    });
    connect(m_order, &QPushButton::clicked, this, &PaintDemandScreen::orderSelected);
    // Adds to the selection and removes nothing: short lines passing the present filter are
    // marked, including those beyond the tile limit, and lines selected under an earlier filter
    // stay selected.
    connect(m_markShort, &QPushButton::clicked, this, [this] {
        const QList<PaintDemandLine>& lines = shownReport().summary.lines;
        for (const int index : std::as_const(m_visible)) {
            if (lines.at(index).hasShortage())
                m_selectedKeys.insert(lines.at(index).key);
        }
        render();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Also drops selections that the present filter hides.
        m_selectedKeys.clear();
        render();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(exportVisibleLines(false), this); });
    connect(m_copy, &QPushButton::clicked, this, [this] { startDetached(exportVisibleLines(true), this); });
    // The limit does not affect which lines pass the filter, so drawing the tiles is enough. With
    // 30 visible lines the steps go 12, 24, 36, and at 36 the button disappears.
    const auto showMore = [this] {
        m_cardLimit += tilesPerStep;
        renderCards();
    };
    connect(m_more, &QPushButton::clicked, this, showMore);
    growOnScroll(
        *scrollArea(), *this, [this] { return m_visible.size() > m_cardLimit; }, showMore);

    // The order matters: the state is recorded before listening, so that onStoreChanged() has
    // something to compare with, and the local report is built and indexed before render() reads
    // it. The load starts last and replaces a page that already has content.
    m_storeState = paintDemandStoreState(m_store);
    rebuildLocalReport();
    reindex();
    connect(&m_store, &AppStore::changed, this, &PaintDemandScreen::onStoreChanged);
    render();
    startLoad();
}

PaintDemandScreen::~PaintDemandScreen()
{
    // An answer still on its way finds the generation moved on.
    ++m_loadGeneration;
    m_refreshTimer.stop();
}

// A StateError leaves an empty report rather than escaping, so the page can still draw and wait
// for the backend's answer.
void PaintDemandScreen::rebuildLocalReport()
{
    try {
        m_localReport = buildPowderDemandSummary(m_store);
    } catch (const StateError&) {
        m_localReport = PaintDemandReport{};
    }
}

// The reference points into a member. Do not hold it across a reset or replacement of either
// report, nor across a co_await.
const PaintDemandReport& PaintDemandScreen::shownReport() const
{
    return m_serverReport ? *m_serverReport : m_localReport;
}

// Prepares what depends on the report alone, so a keystroke in the search field does not repeat
// it. `m_visible` still holds the old positions afterwards and must not be used until render() has
// run.
void PaintDemandScreen::reindex()
{
    const PaintDemandSummary& summary = shownReport().summary;
    m_index = PaintDemandLineIndex(summary);
    // The signature in renderCards() holds keys and not amounts. Without this, a new report with
    // the same keys would leave the old figures on the tiles.
    m_cardsShown.clear();
    QStringList figures = {
        QStringLiteral("Przyjęte zlecenia: ") + QString::number(summary.orderCount),
        QStringLiteral("Pozycje wymagające uwagi: ") + QString::number(summary.linesNeedingAttention().size()),
        QStringLiteral("Znany brak: ") + formatGramsAsKg(summary.totalShortageGrams()) + QStringLiteral(" kg")};
    // The two counts of incomplete data are added only when above zero.
    if (const int unassigned = summary.unassignedLayerCount(); unassigned > 0)
        figures.append(QStringLiteral("Nieprzypisane warstwy: ") + QString::number(unassigned));
    if (const int unknown = summary.unknownUsageCount(); unknown > 0)
        figures.append(QStringLiteral("Zużycie do uzupełnienia: ") + QString::number(unknown));
    m_figuresText = figures.join(QStringLiteral(" • "));
}

// Returns copies, which stay valid when the report is replaced. All lines passing the filter are
// included, not just those that have a tile.
QList<PaintDemandLine> PaintDemandScreen::visibleLines() const
{
    const QList<PaintDemandLine>& lines = shownReport().summary.lines;
    QList<PaintDemandLine> visible;
    visible.reserve(m_visible.size());
    for (const int index : m_visible)
        visible.append(lines.at(index));
    return visible;
}

void PaintDemandScreen::onStoreChanged()
{
    PaintDemandStoreState state = paintDemandStoreState(m_store);
    // The store signals changes of other data too; an equal state means nothing used here has
    // changed, so the backend's report is kept.
    if (state == m_storeState)
        return;
    m_storeState = std::move(state);
    // Makes a fetch still running obsolete: load() compares its own number with this one when the
    // answer comes.
    ++m_loadGeneration;
    m_serverReport.reset();
    // The overtaken load() returns without clearing the flag, so it is cleared here. Otherwise the
    // timer's load() would turn back at once and the progress bar would keep running.
    m_loading = false;
    rebuildLocalReport();
    reindex();
    m_refreshTimer.stop();
    if (m_store.canManageInventory())
        m_refreshTimer.start();
    render();
}

QCoro::Task<void> PaintDemandScreen::load()
{
    // One fetch at a time: a click on refresh during a running load is ignored.
    if (m_loading || !m_store.canManageInventory())
        co_return;
    QPointer<PaintDemandScreen> self = this;
    // Taken before the wait and kept in the coroutine. If this load gets 5 and the store then
    // changes, the member becomes 6 and the answer to 5 is discarded.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_errorText.reset();
    ++m_fetches;
    // Drawn before the wait so that the progress bar shows and the buttons are disabled while the
    // fetch runs.
    render();
    std::optional<PaintDemandReport> report;
    bool failed = false;
    try {
        // Inside the try block so that an exception thrown while starting the fetch is handled
        // like one thrown by its answer.
        QCoro::Task<PaintDemandReport> fetching = m_services.fetch ? m_services.fetch() : m_store.fetchPaintDemand();
        report = co_await std::move(fetching);
    } catch (...) {
        failed = true;
    }
    // The pointer is tested first, since a destroyed page has no generation to read. An overtaken
    // answer leaves `m_loading` alone, because the flag may by then belong to a newer load.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (failed) {
        // After a failure the earlier backend report goes too, so the page falls back to the local
        // figures and their notice that they may be incomplete.
        m_serverReport.reset();
        m_errorText = fetchFailedText;
    } else {
        m_serverReport = std::move(report);
    }
    // The shown report has just changed, so the index comes before render(), and the loading flag
    // is cleared before it because render() reads the flag.
    reindex();
    m_loading = false;
    render();
}

// Brings the whole page in line with the fields and may be called at any time after the first
// reindex(). Without the permission it stops early, as the widgets below are hidden along with
// their container.
void PaintDemandScreen::render()
{
    const bool allowed = m_store.canManageInventory();
    m_denied->setVisible(!allowed);
    m_content->setVisible(allowed);
    m_refresh->setVisible(allowed);
    m_refresh->setEnabled(!m_loading);
    if (!allowed)
        return;
    const PaintDemandReport& report = shownReport();
    const PaintDemandSummary& summary = report.summary;
    // Recomputed before the rest, because the counts, the export buttons and the tiles below all
    // depend on it.
    m_visible = m_index.visible(m_showSufficient, m_query);

    m_progress->setVisible(m_loading);
    m_source->setText(report.isServerReport
                          ? QStringLiteral("Pełne zestawienie • ")
                                + report.computedAt.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                          : QStringLiteral("Dane lokalne — zestawienie może być niepełne lub nieaktualne. Połącz z "
                                           "internetem i odśwież."));
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());

    // Counts the whole selection, including lines the search hides at the moment.
    m_order->setText(QStringLiteral("Zamów zaznaczone (") + QString::number(m_selectedKeys.size()) + QLatin1Char(')'));
    m_order->setEnabled(!m_loading && !m_selectedKeys.isEmpty());
    m_markShort->setEnabled(!m_loading);
    m_clear->setVisible(!m_selectedKeys.isEmpty());
    m_figures->setText(m_figuresText);

    const bool canExport = !m_exporting && !m_loading && !m_visible.isEmpty();
    m_save->setEnabled(canExport);
    m_copy->setEnabled(canExport);
    m_count->setText(QStringLiteral("Widoczne pozycje: ") + QString::number(m_visible.size()));
    if (m_visible.isEmpty()) {
        // Three different reasons for an empty list: a search without matches, orders without a
        // line to show, and no orders at all. A query of blanks does not count as a search.
        m_empty->setText(!m_query.trimmed().isEmpty() ? QStringLiteral("Brak wyników dla podanego wyszukiwania.")
                         : summary.orderCount > 0     ? QStringLiteral("Nie wykryto braków farb w tym zestawieniu.")
                                                      : QStringLiteral("Brak przyjętych zleceń do zaplanowania."));
    }
    m_empty->setVisible(m_visible.isEmpty());
    renderCards();
}

void PaintDemandScreen::renderCards()
{
    // The tiles are filled again only when what they show changed: the lines, their selection or whether a fetch
    // runs.
    const QList<PaintDemandLine>& lines = shownReport().summary.lines;
    // Builds a signature of what the tiles would show. Two lines with keys a (selected) and b (not
    // selected) give "a+|b-", and "a+|b-L" during a fetch.
    QStringList shownKeys;
    const qsizetype count = std::min<qsizetype>(m_visible.size(), m_cardLimit);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& key = lines.at(m_visible.at(i)).key;
        shownKeys.append(key + (m_selectedKeys.contains(key) ? QStringLiteral("+") : QStringLiteral("-")));
    }
    // The loading mark is needed because cardAt() disables the check boxes during a fetch; the
    // tiles must be filled again at its start and at its end.
    const QString signature = shownKeys.join(QLatin1Char('|')) + (m_loading ? QStringLiteral("L") : QString());
    // Set before the early return: the number of visible lines can change while the first tiles
    // stay the same.
    m_more->setVisible(m_visible.size() > m_cardLimit);
    if (signature == m_cardsShown)
        return;
    m_cardsShown = signature;
    fillWhileHidden(*m_cards, [&] {
        for (qsizetype i = 0; i < count; ++i)
            cardAt(i, lines.at(m_visible.at(i)))->show();
        // Surplus tiles are hidden and kept, ready to be filled again when the list grows.
        for (qsizetype i = count; i < m_cardWidgets.size(); ++i)
            m_cardWidgets.at(i)->hide();
    });
}

// `index` may be at most the number of tiles made so far, which renderCards() ensures by counting
// up from zero. A new tile is appended to both the layout and the list, so its position in them
// agrees with `index`.
OrderPaintCheckSheet* PaintDemandScreen::cardAt(qsizetype index, const PaintDemandLine& line)
{
    // Selecting requires an assigned paint, a shortage of at least 1 g and no running fetch.
    // Otherwise the callback stays empty, and the tile disables its check box.
    const bool selectable = !m_loading && line.powder && line.shortageGrams().value_or(0) >= 1;
    std::function<void(bool)> onSelected;
    // The key is captured by value because the callback outlives the reference to the line.
    if (selectable)
        onSelected = [this, key = line.key](bool on) { setSelected(key, on); };
    const bool selected = m_selectedKeys.contains(line.key);
    if (index < m_cardWidgets.size()) {
        OrderPaintCheckSheet* card = m_cardWidgets.at(index);
        card->setLine(line, selected, std::move(onSelected));
        return card;
    }
    auto* card = new OrderPaintCheckSheet(line, selected, std::move(onSelected), m_cards);
    m_cards->layout()->addWidget(card);
    m_cardWidgets.append(card);
    return card;
}

void PaintDemandScreen::setSelected(const QString& key, bool selected)
{
    if (selected)
        m_selectedKeys.insert(key);
    else
        m_selectedKeys.remove(key);
    // The check box already shows the choice; the card stays, only the counts change.
    m_cardsShown.clear();
    // Queued because this runs inside the tile's own callback. Drawing at once could make
    // setLine() replace that std::function while it is still executing. Qt drops the queued call
    // if the page is destroyed first.
    QMetaObject::invokeMethod(this, &PaintDemandScreen::render, Qt::QueuedConnection);
}

QCoro::Task<void> PaintDemandScreen::exportVisibleLines(bool copy)
{
    // The flag also covers the time a save is waiting, so a second export cannot start beside it.
    if (m_exporting || !m_store.canManageInventory())
        co_return;
    QPointer<PaintDemandScreen> self = this;
    m_exporting = true;
    render();
    // Built before any waiting, so the file holds the lines visible at the click even if the
    // report changes while the user picks a place. With 30 visible lines and 12 tiles, all 30 are
    // written.
    const QString csv = buildPaintDemandCsv(visibleLines());
    std::optional<QString> notice;
    bool failed = false;
    try {
        if (copy) {
            QGuiApplication::clipboard()->setText(csv);
            notice = QStringLiteral("Skopiowano widoczne pozycje zestawienia.");
        } else {
            // Throwing here leads to the same message as a save that fails.
            if (!m_services.fileDialogs)
                throw StateError(exportFailedText);
            QCoro::Task<std::optional<QString>> saving =
                saveBytesAs(*m_services.fileDialogs, {QStringLiteral("csv")}, csv.toUtf8(),
                            paintDemandCsvFileName(Clock::nowLocal().toDateTime().date()));
            const std::optional<QString> path = co_await std::move(saving);
            // Without a path nothing was saved; `notice` stays empty and no message appears.
            if (path)
                notice = QStringLiteral("Zapisano zestawienie CSV.");
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    // Cleared on success, failure and a save without a path alike, and before render(), which
    // would otherwise keep the export buttons disabled.
    m_exporting = false;
    if (failed)
        showSnackBar(this, exportFailedText, true);
    else if (notice)
        showSnackBar(this, *notice);
    render();
}

// Goes through the whole shown report in its own order, so selected lines count even when the
// search hides them. Testing the shortage again leaves out keys whose line is gone or no longer
// short since they were selected.
void PaintDemandScreen::orderSelected()
{
    QList<PaintDemandLine> lines;
    for (const PaintDemandLine& line : shownReport().summary.lines) {
        if (m_selectedKeys.contains(line.key) && line.hasShortage())
            lines.append(line);
    }
    if (lines.isEmpty())
        return;
    auto* reorder = new PaintReorderSheet(m_store, lines, m_services.openUrl, parentWidget());
    startDetached(showOverlayPage(reorder), this);
}

QCoro::Task<void> showPowderDemandSheet(QWidget* page, AppStore& store, engine::FileDialogs* fileDialogs,
                                        UrlOpener openUrl)
{
    // The third member, `fetch`, is left empty, so load() asks the store for the report.
    auto* screen =
        new PaintDemandScreen(store, PaintDemandServices{fileDialogs, std::move(openUrl), {}}, page->window());
    QCoro::Task<void> shown = showOverlayPage(screen);
    co_await std::move(shown);
}

} // namespace tinctoria
