/*
 * Edits the workspace of one order on three tabs: work progress, location and final check. The
 * constructor keeps the order and its stored workspace, fills the tabs from them and connects the
 * controls; from then on render() brings the widgets in line with m_tab, m_saving and the chosen
 * status. save() gathers the fields through draft() and passes the part for the current tab to the
 * store. m_saving is the shared lock: while it is set, setTab(), reject() and a second save()
 * return without effect.
 */
#include "tracking/ui/OrderWorkspaceSheet.h"

#include "base/StartDetached.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/DialogSave.h"
#include "store/AppStore.h"
#include "tracking/ui/CheckRow.h"
#include "tracking/ui/CountedTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* workspaceExplanation(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Creates an empty page and hands its layout back through `column`, so a builder can add rows to
// it and still return the page.
QWidget* workspaceTabPage(QWidget* parent, QVBoxLayout*& column)
{
    auto* page = new QWidget(parent);
    column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(10);
    return page;
}

QPushButton* workspaceSegment(const QString& text, const QString& objectName, const char* position, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setProperty("variant", QStringLiteral("segment"));
    button->setProperty("segment", QString::fromLatin1(position));
    return button;
}

} // namespace

// m_order is declared before m_start, so it is already filled when m_start looks up its id; the
// parameter `order` has been moved from by then and must not be read. The tab builders have to run
// before the connections and the first render(), which use the controls they create.
OrderWorkspaceSheet::OrderWorkspaceSheet(AppStore& store, Order order, WorkspaceTab tab, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_start(store.workspaceForOrder(m_order.id))
    , m_tab(tab)
{
    setObjectName(QStringLiteral("order-workspace-sheet"));
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, m_order.number + QStringLiteral(" • Organizacja pracy"), 650);
    m_frame->setHeightShare(0.85);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();

    auto* segments = new QWidget(body);
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    // The enum value serves as button id here and as page index in render(), so the pages below
    // must be added in the order of WorkspaceTab's values. The key gives object names such as
    // workspace-tab-place.
    const struct {
        WorkspaceTab tab;
        const char* key;
        QString title;
        const char* position;
    } tabs[] = {{WorkspaceTab::work, "work", QStringLiteral("Praca"), "first"},
                {WorkspaceTab::place, "place", QStringLiteral("Miejsce"), "middle"},
                {WorkspaceTab::quality, "quality", QStringLiteral("Jakość"), "last"}};
    for (const auto& tab : tabs) {
        QPushButton* button = workspaceSegment(tab.title, QStringLiteral("workspace-tab-") + QLatin1String(tab.key),
                                               tab.position, segments);
        m_tabs->addButton(button, int(tab.tab));
        row->addWidget(button, 1);
    }
    column->addWidget(segments);

    m_pages = new QStackedWidget(body);
    m_pages->addWidget(buildWorkTab());
    m_pages->addWidget(buildPlaceTab());
    m_pages->addWidget(buildQualityTab());
    column->addWidget(m_pages);
    column->addStretch(1);

    m_frame->errorLine(QStringLiteral("workspace-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("workspace-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("workspace-save"), QStringLiteral("Zapisz"));

    // idClicked comes from a user's click and not from setChecked(), so render() can check a
    // button without calling setTab() again.
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { setTab(WorkspaceTab(id)); });
    // Connected only now, so that setting the starting index in buildWorkTab() does not call
    // render() before the other tabs exist.
    connect(m_status, &QComboBox::currentIndexChanged, this, &OrderWorkspaceSheet::render);
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    render();
}

QWidget* OrderWorkspaceSheet::buildWorkTab()
{
    QVBoxLayout* column = nullptr;
    QWidget* page = workspaceTabPage(m_pages, column);
    column->addWidget(
        workspaceExplanation(QStringLiteral("Przebieg zadania informuje zespół o pracy. Status „Pomalowane” w "
                                            "zleceniu nadal osobno rozlicza farbę."),
                             page));
    auto* caption = new QLabel(QStringLiteral("Stan pracy"), page);
    caption->setProperty("textRole", QStringLiteral("fieldLabel"));
    column->addWidget(caption);
    m_status = new QComboBox(page);
    m_status->setObjectName(QStringLiteral("workspace-status"));
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The starting index below and the reads in draft() and render() cast between item index and
    // WorkProgress. That works only while allValues() lists the values in numeric order from 0
    // without gaps.
    for (const WorkProgress progress : allValues<WorkProgress>())
        m_status->addItem(label(progress), name(progress));
    m_status->setCurrentIndex(int(m_start.workStatus));
    caption->setBuddy(m_status);
    column->addWidget(m_status);
    m_holdReason = new CountedTextField(QStringLiteral("work-hold-reason"), QStringLiteral("Przyczyna wstrzymania *"),
                                        int(OrderWorkspace::maxHoldReasonLength), 3, page);
    m_holdReason->setText(m_start.holdReason);
    column->addWidget(m_holdReason);
    column->addStretch(1);
    return page;
}

QWidget* OrderWorkspaceSheet::buildPlaceTab()
{
    QVBoxLayout* column = nullptr;
    QWidget* page = workspaceTabPage(m_pages, column);
    column->addWidget(
        workspaceExplanation(QStringLiteral("Wpisz miejsce, w którym znajdują się elementy, np. Regał A, Plac — "
                                            "strefa 2 lub Wózek 4."),
                             page));
    m_location = new CountedTextField(QStringLiteral("order-location"), QStringLiteral("Miejsce elementów"),
                                      int(OrderWorkspace::maxLocationLength), 1, page);
    m_location->setText(m_start.location);
    column->addWidget(m_location);
    column->addStretch(1);
    return page;
}

QWidget* OrderWorkspaceSheet::buildQualityTab()
{
    QVBoxLayout* column = nullptr;
    QWidget* page = workspaceTabPage(m_pages, column);
    column->addWidget(
        workspaceExplanation(QStringLiteral("Potwierdź rzeczywisty wynik kontroli. Zdjęcia po malowaniu i pomiary "
                                            "dodasz przez istniejące opcje zlecenia."),
                             page));
    // The whole row goes onto the page, but only its inner box is returned, since that is what
    // draft() reads and render() disables.
    const auto check = [page, column](const QString& text, const QString& objectName, bool on) {
        auto* row = new CheckRow(objectName, text, on, page);
        column->addWidget(row);
        return row->box();
    };
    m_colorOk = check(QStringLiteral("Kolor i wygląd powłoki sprawdzone"), QStringLiteral("workspace-color-ok"),
                      m_start.colorOk);
    m_quantityOk = check(QStringLiteral("Komplet elementów sprawdzony"), QStringLiteral("workspace-quantity-ok"),
                         m_start.quantityOk);
    m_packingOk =
        check(QStringLiteral("Pakowanie sprawdzone"), QStringLiteral("workspace-packing-ok"), m_start.packingOk);
    m_qualityNote = new CountedTextField(QStringLiteral("workspace-quality-note"), QStringLiteral("Uwagi z kontroli"),
                                         int(OrderWorkspace::maxQualityNoteLength), 3, page);
    m_qualityNote->setText(m_start.qualityNote);
    column->addWidget(m_qualityNote);
    // Counted from the order as it was when the sheet opened; the label is not updated afterwards.
    auto* measured =
        new QLabel(QStringLiteral("Pomiary zapisane w zleceniu: %1").arg(m_order.coatingMeasurements.size()), page);
    measured->setObjectName(QStringLiteral("workspace-measurements"));
    measured->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(measured);
    column->addStretch(1);
    return page;
}

// Switching keeps what was typed on the other tabs, because their pages stay alive in the stack.
// It is refused during a save.
void OrderWorkspaceSheet::setTab(WorkspaceTab tab)
{
    if (m_saving)
        return;
    m_tab = tab;
    render();
}

// Reads all three tabs, shown or not, including a hold reason that is hidden at the moment; save()
// selects the part to send with changesFor().
OrderWorkspaceDraft OrderWorkspaceSheet::draft() const
{
    OrderWorkspaceDraft draft;
    draft.workStatus = WorkProgress(m_status->currentIndex());
    draft.holdReason = m_holdReason->text();
    draft.location = m_location->text();
    draft.colorOk = m_colorOk->isChecked();
    draft.quantityOk = m_quantityOk->isChecked();
    draft.packingOk = m_packingOk->isChecked();
    draft.qualityNote = m_qualityNote->text();
    return draft;
}

void OrderWorkspaceSheet::render()
{
    m_tabs->button(int(m_tab))->setChecked(true);
    m_pages->setCurrentIndex(int(m_tab));
    // Hiding leaves the text in place, so going from hold to another status and back shows the
    // same reason again.
    m_holdReason->setVisible(WorkProgress(m_status->currentIndex()) == WorkProgress::hold);
    for (QAbstractButton* button : m_tabs->buttons())
        button->setEnabled(!m_saving);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_status, m_colorOk, m_quantityOk, m_packingOk, m_cancel, m_save})
        control->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz"));
}

// Escape and the window's close button both arrive here, so this one check covers them.
void OrderWorkspaceSheet::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

QCoro::Task<void> OrderWorkspaceSheet::save()
{
    // This function is not a coroutine itself but passes on the task of saveAndClose(), so the
    // early exit has to return a task that is already finished. The lambda captures nothing, so
    // its coroutine does not depend on the temporary closure.
    if (m_saving)
        return []() -> QCoro::Task<void> { co_return; }();
    const auto setSaving = [this](bool saving) {
        m_saving = saving;
        render();
    };
    // The fields of the tab shown only, against the revision the sheet opened on.
    return saveAndClose(this, m_frame, setSaving, [this, changes = draft().changesFor(m_tab)] {
        return m_store.saveOrderWorkspace(m_order, changes, m_start.revision);
    });
}

QCoro::Task<void> showOrderWorkspaceSheet(QWidget* parent, AppStore& store, Order order, WorkspaceTab tab)
{
    return openUntilClosed(new OrderWorkspaceSheet(store, std::move(order), tab, parent));
}

} // namespace tinctoria
