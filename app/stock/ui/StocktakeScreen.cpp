/*
 * Shows the saved stocktakes as cards or one opened stocktake with its lines, and starts the
 * edits, the approval and the exports. All data lives in the screen state: handlers call it or
 * start a coroutine, it signals a change, and render() brings the widgets in line with it. The
 * widgets of both views are built once; only the cards and the line model are refilled, and only
 * when a signature of what they show has changed. Coroutines that wait for a dialog check
 * afterwards that the screen still exists and has not been closed. Closing hides the screen at
 * once and deletes it later.
 */
#include "stock/ui/StocktakeScreen.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingCheckBox.h"
#include "stock/FixedPoint.h"
#include "stock/StocktakeCsv.h"
#include "stock/StocktakeScreenState.h"
#include "stock/pdf/StocktakePdf.h"
#include "stock/ui/StocktakeApprovalDialog.h"
#include "stock/ui/StocktakeHeaderDialog.h"
#include "stock/ui/StocktakeLineDelegate.h"
#include "stock/ui/StocktakeLineDialog.h"
#include "stock/ui/StocktakeLineModel.h"
#include "stock/ui/StocktakePdfPage.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int maxContentWidth = 1440;

QLabel* wrappedLabel(const QString& text, QWidget* parent, const QString& role = {})
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

QLabel* boldLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 19px;"));
    return label;
}

// Used by both the cards and the document title, so the two places name a state alike.
QString stateText(const StocktakeDocument& document)
{
    return document.isApproved() ? QStringLiteral("Zatwierdzony") : QStringLiteral("Szkic");
}

} // namespace

// Builds the no-access label, the list view and the document view together; from then on render()
// only switches their visibility. Nothing is loaded here, so load() has to follow.
StocktakeScreen::StocktakeScreen(AppStore& store, StocktakeServices services, QWidget* window)
    : WindowOverlay(QStringLiteral("stocktake-screen"), QStringLiteral("Remanent magazynu farb"), window)
    , m_store(store)
    , m_services(std::move(services))
    , m_state(new StocktakeScreenState(store, m_services.supportFolder, this))
{
    m_noAccess = wrappedLabel(QStringLiteral("Remanent wymaga dostępu do magazynu i cen."), this);
    m_noAccess->setObjectName(QStringLiteral("stocktake-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    contentLayout()->addWidget(m_noAccess, 1);

    // Created without a parent: the layout puts it into the canvas below, and the scroll area
    // takes ownership of the canvas.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("stocktake-column"));
    column->setMaximumWidth(maxContentWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 12, 24, 24);
    layout->setSpacing(12);
    auto* heading = wrappedLabel(QStringLiteral("Dla księgowej · spis z natury"), column, QStringLiteral("headline"));
    heading->setObjectName(QStringLiteral("stocktake-heading"));
    layout->addWidget(heading);
    layout->addWidget(wrappedLabel(QStringLiteral("Spisy zapisują się na tym urządzeniu, osobno dla lakierni. Pobierz "
                                                  "PDF, CSV i kopię JSON do archiwum. Nie synchronizują się między "
                                                  "urządzeniami i nie korygują magazynu."),
                                   column, QStringLiteral("secondary")));
    m_error = wrappedLabel(QString(), column);
    m_error->setObjectName(QStringLiteral("stocktake-error"));
    m_error->setStyleSheet(QStringLiteral("background: #FBE9ED; color: #B32045; border: 1px solid #F2C2CE; "
                                          "border-radius: 10px; padding: 12px;"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_error);
    m_progress = new QProgressBar(column);
    m_progress->setObjectName(QStringLiteral("stocktake-progress"));
    // An empty range turns the bar into a moving busy indicator, as there is no measurable
    // progress to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    layout->addWidget(m_progress);
    m_listView = buildListView();
    layout->addWidget(m_listView);
    m_documentView = buildDocumentView();
    layout->addWidget(m_documentView);
    layout->addStretch(1);

    // The column fills the window up to its widest and stands in the middle beyond that, in both views alike.
    auto* canvas = new QWidget;
    auto* centred = new QHBoxLayout(canvas);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The two stretches take only what the column cannot use. On a canvas 1600 wide the column
    // stops at 1440 and each side gets 80; at 1200 it takes the full width.
    centred->addStretch(0);
    centred->addWidget(column, 1, Qt::AlignTop);
    centred->addStretch(0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("stocktake-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(canvas);
    contentLayout()->addWidget(m_scroll, 1);

    connect(this, &WindowOverlay::backRequested, this, &StocktakeScreen::close);
    // Both the state and the store lead to the same render(), which may therefore run often and in
    // any order and must depend only on their current values.
    connect(m_state, &StocktakeScreenState::changed, this, &StocktakeScreen::render);
    connect(&m_store, &AppStore::changed, this, &StocktakeScreen::render);
    // No signal has been sent yet, so the first picture, including the no-access case, is drawn by
    // hand.
    render();
}

QPushButton* StocktakeScreen::actionButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// Returns a widget without a parent, which the constructor's layout adopts. The card container
// starts empty and is filled by renderList().
QWidget* StocktakeScreen::buildListView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_create = actionButton(QStringLiteral("stocktake-create"), QStringLiteral("Nowy remanent"), view);
    m_create->setIcon(appIcon(QStringLiteral("add"), Qt::white));
    m_create->setProperty("variant", QStringLiteral("filled"));
    layout->addWidget(m_create, 0, Qt::AlignLeft);
    m_listEmpty = wrappedLabel(QStringLiteral("Brak zapisanych spisów. Utwórz remanent, zważ farby i wpisz ilości."),
                               view, QStringLiteral("secondary"));
    m_listEmpty->setObjectName(QStringLiteral("stocktake-list-empty"));
    layout->addWidget(m_listEmpty);
    m_cards = new QWidget(view);
    m_cards->setObjectName(QStringLiteral("stocktake-cards"));
    auto* cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    layout->addWidget(m_cards);
    connect(m_create, &QPushButton::clicked, this, [this] { startDetached(m_state->createDocument(), this); });
    return view;
}

// Builds the parts that stay the same for every document and connects them once; all texts, ticks
// and enabled states are set later by renderDocument(). The connections hold no document, so they
// work for whichever one is open when a control is used.
QWidget* StocktakeScreen::buildDocumentView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* buttons = new QWidget(view);
    new WrapLayout(8, 8, buttons);
    QPushButton* back = actionButton(QStringLiteral("stocktake-back-to-list"), QStringLiteral("Lista spisów"), buttons);
    back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    m_headerButton = actionButton(QStringLiteral("stocktake-header"), QStringLiteral("Dane spisu / data"), buttons);
    m_headerButton->setIcon(appIcon(QStringLiteral("edit"), colors::primary));
    QPushButton* pdf = actionButton(QStringLiteral("stocktake-pdf"), QStringLiteral("PDF / drukuj"), buttons);
    pdf->setIcon(appIcon(QStringLiteral("receipt"), colors::primary));
    QPushButton* csv = actionButton(QStringLiteral("stocktake-csv"), QStringLiteral("CSV dla księgowej"), buttons);
    csv->setIcon(appIcon(QStringLiteral("document-out"), colors::primary));
    QPushButton* json = actionButton(QStringLiteral("stocktake-json"), QStringLiteral("Kopia JSON"), buttons);
    json->setIcon(appIcon(QStringLiteral("copy"), colors::primary));
    m_sheetButton = actionButton(QStringLiteral("stocktake-sheet"), QStringLiteral("Arkusz do liczenia"), buttons);
    m_sheetButton->setIcon(appIcon(QStringLiteral("inventory"), colors::primary));
    // The order here is the order on the screen, and the same list lets renderDocument() disable
    // all of them at once. A new button left out of it would be neither placed in the layout nor
    // locked while the state is busy.
    m_documentButtons = {back, m_headerButton, pdf, csv, json, m_sheetButton};
    for (QPushButton* button : m_documentButtons)
        buttons->layout()->addWidget(button);
    layout->addWidget(buttons);

    m_documentTitle = boldLabel(view, QStringLiteral("stocktake-document-title"));
    layout->addWidget(m_documentTitle);
    m_documentBasis = wrappedLabel(QString(), view, QStringLiteral("secondary"));
    m_documentBasis->setObjectName(QStringLiteral("stocktake-document-basis"));
    layout->addWidget(m_documentBasis);
    m_documentValue = boldLabel(view, QStringLiteral("stocktake-document-value"));
    layout->addWidget(m_documentValue);
    layout->addWidget(wrappedLabel(QStringLiteral("Kwota szkicu obejmuje tylko wpisane ilości. Farby zarezerwowane "
                                                  "nadal są zapasem; nie odejmujemy ich ponownie. Farby obce nie "
                                                  "wchodzą do wyceny."),
                                   view, QStringLiteral("secondary")));

    m_search = new QLineEdit(view);
    m_search->setObjectName(QStringLiteral("stocktake-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj farby, RAL lub dostawcy"));
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    m_differences = new QCheckBox(QStringLiteral("Pokaż tylko różnice ilościowe"), view);
    m_differences->setObjectName(QStringLiteral("stocktake-differences"));
    layout->addWidget(m_differences);

    m_lineModel = new StocktakeLineModel(this);
    m_lines = new QListView(view);
    m_lines->setObjectName(QStringLiteral("stocktake-lines"));
    m_lines->setModel(m_lineModel);
    // The view does not take ownership of a delegate, so the delegate gets the view as its parent
    // in order to be deleted with it.
    m_lines->setItemDelegate(new StocktakeLineDelegate(m_lines));
    // Lets the view measure one row and reuse the size, which holds because the delegate returns
    // the same height for all rows.
    m_lines->setUniformItemSizes(true);
    m_lines->setMouseTracking(true);
    m_lines->setFrameShape(QFrame::NoFrame);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    // Scroll bars are not needed inside the list: it is made as tall as its rows, and the outer
    // scroll area moves the whole page.
    m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    layout->addWidget(m_lines);

    // What only a draft may use stands in one container, so an approved document hides it with a
    // single call.
    m_draftControls = new QWidget(view);
    auto* draft = new QVBoxLayout(m_draftControls);
    draft->setContentsMargins(0, 0, 0, 0);
    draft->setSpacing(10);
    m_addLine =
        actionButton(QStringLiteral("stocktake-add-line"), QStringLiteral("Dodaj pominiętą farbę"), m_draftControls);
    m_addLine->setIcon(appIcon(QStringLiteral("add"), colors::primary));
    draft->addWidget(m_addLine, 0, Qt::AlignLeft);
    m_physical = new WrappingCheckBox(QStringLiteral("Ilości fizycznie sprawdzono na dzień spisu. Ujęto wszystkie "
                                                     "farby, także własne poza lakiernią oraz obce w lakierni."),
                                      m_draftControls);
    m_physical->setObjectName(QStringLiteral("stocktake-physical"));
    draft->addWidget(m_physical);
    m_approve =
        actionButton(QStringLiteral("stocktake-approve"), QStringLiteral("Zatwierdź remanent"), m_draftControls);
    m_approve->setProperty("variant", QStringLiteral("filled"));
    draft->addWidget(m_approve, 0, Qt::AlignLeft);
    layout->addWidget(m_draftControls);

    connect(back, &QPushButton::clicked, m_state, &StocktakeScreenState::backToList);
    connect(m_headerButton, &QPushButton::clicked, this, [this] { startDetached(editHeader(), this); });
    connect(pdf, &QPushButton::clicked, this, [this] { startDetached(produce(StocktakeOutput::finalPdf), this); });
    connect(csv, &QPushButton::clicked, this, [this] { startDetached(produce(StocktakeOutput::csv), this); });
    connect(json, &QPushButton::clicked, this, [this] { startDetached(produce(StocktakeOutput::json), this); });
    connect(m_sheetButton, &QPushButton::clicked, this,
            [this] { startDetached(produce(StocktakeOutput::countingSheet), this); });
    // textChanged also fires when the clear button is used or the text is set from code. In the
    // latter case the state receives its own search text back.
    connect(m_search, &QLineEdit::textChanged, m_state, &StocktakeScreenState::setSearch);
    // clicked and not toggled: render() sets this box from the state, and with toggled that would
    // come back as if the user had changed it. The physical check below follows the same rule.
    connect(m_differences, &QCheckBox::clicked, m_state, &StocktakeScreenState::setDifferencesOnly);
    connect(m_lines, &QListView::clicked, this, [this](const QModelIndex& index) {
        startDetached(editLine(index.data(StocktakeLineModel::LinePositionRole).toInt()), this);
    });
    connect(m_addLine, &QPushButton::clicked, this, [this] { startDetached(editLine(std::nullopt), this); });
    connect(m_physical, &QCheckBox::clicked, this,
            [this](bool checked) { startDetached(m_state->setPhysicalConfirmed(checked), this); });
    connect(m_approve, &QPushButton::clicked, this, [this] { startDetached(approve(), this); });
    return view;
}

void StocktakeScreen::load() { startDetached(m_state->load(), this); }

// Works once only: later calls return before closed() could be emitted again. The object lives on
// until the event loop deletes it, which is why waiting coroutines test m_closed as well as their
// guarded pointer.
void StocktakeScreen::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    emit closed();
    deleteLater();
}

// Draws the whole screen from the current state. Access is tested first: without it the document
// area and the title are hidden and the method returns, so no new stock data or prices are written
// into the widgets.
void StocktakeScreen::render()
{
    const bool access = m_state->hasAccess();
    m_noAccess->setVisible(!access);
    m_scroll->setVisible(access);
    titleLabel()->setVisible(access);
    if (!access)
        return;
    const std::optional<QString>& error = m_state->error();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_progress->setVisible(m_state->busy());
    // An open document decides which view is visible; exactly one of the two is shown, and only
    // that one is updated.
    const std::optional<StocktakeDocument>& open = m_state->openDocument();
    m_listView->setVisible(!open);
    m_documentView->setVisible(open.has_value());
    if (open)
        renderDocument(*open);
    else
        renderList();
}

// Updates the list view. Enabled states are set on each call, while the cards are rebuilt only if
// the list itself changed.
void StocktakeScreen::renderList()
{
    const bool busy = m_state->busy();
    m_create->setEnabled(!busy && m_state->storeOpen());
    const QList<StocktakeDocument>& documents = m_state->documents();
    // While the state is busy an empty list may just not be loaded yet, so the hint waits until
    // the work is over.
    m_listEmpty->setVisible(documents.isEmpty() && !busy);
    m_cards->setEnabled(!busy);
    // Identifies the cards by id and revision in list order: two documents may give "a:3;b:1;". A
    // changed document gets a new card only if its revision changed too, so any edit visible on a
    // card has to change the revision.
    QString signature;
    for (const StocktakeDocument& document : documents)
        signature += document.id() + QLatin1Char(':') + QString::number(document.revision()) + QLatin1Char(';');
    // The count guards against a signature that matches while the layout holds a different number
    // of cards. With no documents and no cards both tests agree and nothing is done.
    if (signature == m_shownCards && m_cards->layout()->count() == documents.size())
        return;
    m_shownCards = signature;
    QLayout* cards = m_cards->layout();
    // takeAt() hands over the layout item but not its widget, so both are released. The widget
    // goes later, so that a card is not destroyed while it is still handling its own signal.
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const StocktakeDocument& document : documents) {
        auto* card = new QPushButton(m_cards);
        card->setObjectName(QStringLiteral("stocktake-card-") + document.id());
        // The first arg() fills %1 and %2 in one pass, so a percent sign inside either text is not
        // taken for a placeholder. The later calls fill %3 to %5 in turn; 3 counted lines of 12
        // give "3/12 pozycji", followed by the value, turned from cents into two decimals.
        card->setText(QStringLiteral("Spis na %1\n%2 · %3/%4 pozycji · %5 zł")
                          .arg(document.day(), stateText(document))
                          .arg(document.countedLines())
                          .arg(document.lines().size())
                          .arg(formatFixedPoint(document.ownValueCents(), 2)));
        card->setIcon(appIcon(QStringLiteral("chevron-right"), colors::secondaryText));
        // Reversing the direction places the icon, which normally precedes the text, at the right
        // end of the card.
        card->setLayoutDirection(Qt::RightToLeft);
        card->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; border-radius: 10px; "
                                           "background: #FFFFFF; border: 1px solid #DBE0E4; }"));
        // The lambda keeps its own copy of the document. A reference to the list element would be
        // left hanging once the state replaces its list, while the card may still be there to
        // click.
        connect(card, &QPushButton::clicked, m_state, [this, document] { m_state->openFromList(document); });
        cards->addWidget(card);
    }
}

// Writes the open document into the widgets. Cheap properties are set on each call; the line
// model, whose reset makes the view start over, is refilled only when its signature changes.
void StocktakeScreen::renderDocument(const StocktakeDocument& document)
{
    const bool busy = m_state->busy();
    const bool draft = !document.isApproved();
    for (QPushButton* button : m_documentButtons)
        button->setEnabled(!busy);
    // Header data and the counting sheet belong to a draft only, while the PDF, CSV and JSON
    // outputs stay available after approval.
    m_headerButton->setVisible(draft);
    m_sheetButton->setVisible(draft);
    m_documentTitle->setText(document.companyName() + QStringLiteral(" · ") + document.day() + QStringLiteral(" · ")
                             + stateText(document));
    m_documentBasis->setText(QStringLiteral("Wycena: ") + document.priceBasis() + QStringLiteral(" · Spis sporządza: ")
                             + document.preparedBy());
    m_documentValue->setText(QStringLiteral("Wartość własnych farb: %1 zł · Uzupełniono %2/%3")
                                 .arg(formatFixedPoint(document.ownValueCents(), 2))
                                 .arg(document.countedLines())
                                 .arg(document.lines().size()));
    // setText() moves the cursor to the end even if the text is the same. Without this test,
    // typing in the middle of the search text would throw the cursor to the end on each render.
    if (m_search->text() != m_state->search())
        m_search->setText(m_state->search());
    m_differences->setChecked(m_state->differencesOnly());
    m_lines->setEnabled(!busy);

    // Covers everything that decides the rows and their look: document, revision, draft or
    // approved, the filter and the search. A draft "a" at revision 7 searched for "ral" gives
    // "a:7:d:0:ral". A new filter must be added here too, or the list keeps its old rows when it
    // changes.
    const QString signature = document.id() + QLatin1Char(':') + QString::number(document.revision())
                              + (draft ? QStringLiteral(":d:") : QStringLiteral(":a:"))
                              + (m_state->differencesOnly() ? QStringLiteral("1:") : QStringLiteral("0:"))
                              + m_state->search();
    if (signature != m_shownLines) {
        m_shownLines = signature;
        const QList<int> shown = m_state->shownLines();
        // The model and the height are updated from the same list of positions and have to stay
        // together: 10 rows of 116 make the view 1162 high, including 2 spare pixels.
        m_lineModel->setLines(document.lines(), shown, !draft);
        // The page scrolls as one; the view is as tall as its rows and paints only those in sight.
        m_lines->setFixedHeight(int(shown.size()) * StocktakeLineDelegate::rowHeight + 2);
    }

    m_draftControls->setVisible(draft);
    m_addLine->setEnabled(!busy);
    m_physical->setEnabled(!busy);
    // The tick always follows the document, so if a click does not end up stored there, the next
    // render takes it back.
    m_physical->setChecked(document.physicalConfirmed());
    m_approve->setEnabled(!busy);
}

// Edits the line at a position in the document, or adds a paint when there is no position. An
// approved document or a busy state ends the call before a dialog opens.
QCoro::Task<void> StocktakeScreen::editLine(std::optional<int> position)
{
    // This refers to the state's own document, which may change or go away during the dialog. It
    // is read only before the wait; the line is copied out for that reason.
    const std::optional<StocktakeDocument>& open = m_state->openDocument();
    if (!open || open->isApproved() || m_state->busy())
        co_return;
    std::optional<StocktakeLine> line;
    if (position) {
        // The position comes from the view's model and could be older than the open document, so
        // it is checked before it is used as an index.
        if (*position < 0 || *position >= open->lines().size())
            co_return;
        line = open->lines()[*position];
    }
    QPointer<StocktakeScreen> self = this;
    QCoro::Task<std::optional<StocktakeLine>> editing = showStocktakeLineDialog(this, std::move(line));
    std::optional<StocktakeLine> edited = co_await std::move(editing);
    // The order matters: m_closed is a member and may be read only after self has shown that the
    // screen still exists. A cancelled dialog gives no line and changes nothing.
    if (!self || m_closed || !edited)
        co_return;
    QCoro::Task<void> saving = m_state->saveLine(std::move(*edited));
    co_await std::move(saving);
}

// Follows the same path as editLine(), but takes a copy of the whole document, because the dialog
// is given a reference and the state could replace its document while the dialog is open.
QCoro::Task<void> StocktakeScreen::editHeader()
{
    const std::optional<StocktakeDocument> open = m_state->openDocument();
    if (!open || open->isApproved() || m_state->busy())
        co_return;
    QPointer<StocktakeScreen> self = this;
    QCoro::Task<std::optional<StocktakeHeaderForm>> editing = showStocktakeHeaderDialog(this, *open);
    std::optional<StocktakeHeaderForm> form = co_await std::move(editing);
    if (!self || m_closed || !form)
        co_return;
    QCoro::Task<void> saving = m_state->saveHeader(std::move(*form));
    co_await std::move(saving);
}

// Asks for confirmation only after checkApproval() has agreed, and it is not even called while the
// state is busy. The question shows the value of the firm's own paints as it stands at that
// moment.
QCoro::Task<void> StocktakeScreen::approve()
{
    if (m_state->busy() || !m_state->checkApproval())
        co_return;
    QPointer<StocktakeScreen> self = this;
    QCoro::Task<bool> asking = askStocktakeApproval(this, m_state->openDocument()->ownValueCents());
    const bool approved = co_await std::move(asking);
    // Closing the screen during the question counts as a refusal, even if the answer itself was
    // yes.
    if (!self || m_closed || !approved)
        co_return;
    QCoro::Task<void> approving = m_state->approve();
    co_await std::move(approving);
}

// Produces one of the four outputs for the open document, draft or approved. The work is packed
// into a function and run by the state's runBusy(), so the file or page is made inside that call
// and not directly in the click handler.
QCoro::Task<void> StocktakeScreen::produce(StocktakeOutput output)
{
    if (!m_state->hasAccess() || !m_state->openDocument())
        co_return;
    // A copy, so the output describes the document as it was at the click, whatever happens to the
    // state during a save dialog.
    const StocktakeDocument document = *m_state->openDocument();
    QPointer<StocktakeScreen> self = this;
    // The captures live in the function object and not in the coroutine's frame, so this object
    // has to stay alive until the returned task has finished. self is captured beside this to tell
    // after a wait whether this may still be used.
    std::function<QCoro::Task<void>()> producing = [this, self, document, output]() -> QCoro::Task<void> {
        const bool sheet = output == StocktakeOutput::countingSheet;
        const QString base = stocktakeFileBase(document, sheet);
        switch (output) {
        case StocktakeOutput::csv:
        case StocktakeOutput::json: {
            const bool csv = output == StocktakeOutput::csv;
            // An exception thrown here ends the task and reaches whoever awaits it inside
            // runBusy(); nothing in this method catches it.
            if (!m_services.saveBytesAs)
                throw StateError(QStringLiteral("Zapisywanie plików nie jest dostępne na tym urządzeniu."));
            const QString extension = csv ? QStringLiteral("csv") : QStringLiteral("json");
            // The CSV builder returns text, which is encoded as UTF-8 here; the JSON text is
            // passed on as it comes.
            QByteArray bytes = csv ? buildStocktakeCsv(document).toUtf8() : document.toJsonText();
            QCoro::Task<std::optional<QString>> saving =
                m_services.saveBytesAs({extension}, std::move(bytes), base + QLatin1Char('.') + extension);
            const std::optional<QString> path = co_await std::move(saving);
            // The file may be saved after the screen was closed; then there is no place left for
            // the message and it is dropped, as it is when no path came back.
            if (self && !m_closed && path)
                showSnackBar(this, QStringLiteral("Plik zapisany."));
            co_return;
        }
        case StocktakeOutput::finalPdf:
        case StocktakeOutput::countingSheet: {
            // The same builder serves both outputs: sheet is true for the counting sheet and false
            // for the final PDF, and the same flag has already gone into the file name.
            QByteArray pdf = buildStocktakePdf(document, sheet);
            // The screen becomes the starting point of the PDF page and lends it its services, so
            // it must still exist and be open.
            if (!self || m_closed)
                co_return;
            QCoro::Task<void> showing =
                showStocktakePdfPage(this, std::move(pdf), base + QStringLiteral(".pdf"), m_services);
            // Waits until the user closes the PDF page, so the task given to runBusy() lasts as
            // long as the page is shown.
            co_await std::move(showing);
            co_return;
        }
        }
    };
    QCoro::Task<void> running = m_state->runBusy(std::move(producing));
    co_await std::move(running);
}

// Puts the screen over the whole window of the given page and starts loading once it is visible,
// so the progress can be seen. The screen deletes itself after close(): the caller must not delete
// it then, nor use the pointer once closed() has been handled.
StocktakeScreen* openStocktakeScreen(QWidget* page, AppStore& store, StocktakeServices services)
{
    auto* screen = new StocktakeScreen(store, std::move(services), page->window());
    screen->show();
    screen->raise();
    screen->load();
    return screen;
}

} // namespace tinctoria
