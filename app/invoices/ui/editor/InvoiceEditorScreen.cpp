/*
 * Hosts the invoice editor as a window-modal dialog: step chips on top, the steps in a scroll
 * area, totals and actions in the footer. InvoiceEditorState holds the document and makes the
 * decisions; buttons call it, and its changed signal leads to render(), which redraws everything
 * from it. Work that takes time runs as detached coroutines, and the dialog closes when the state
 * emits finished. The dialog also follows the size of its parent's window, and that width selects
 * between a wide and a narrow layout.
 */
#include "invoices/ui/editor/InvoiceEditorScreen.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "invoices/ui/editor/InvoiceLinesStep.h"
#include "invoices/ui/editor/InvoicePartyStep.h"
#include "invoices/ui/editor/InvoicePreviewStep.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/SnackBar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

InvoiceEditorScreen::InvoiceEditorScreen(InvoiceEditorInputs inputs, QWidget* parent)
    : QDialog(parent)
    , m_state(new InvoiceEditorState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("invoice-editor"));
    setWindowModality(Qt::WindowModal);
    // The state is opened before anything is built from it: the title is read on the next line,
    // and the steps receive the state further down.
    m_state->open();
    setWindowTitle(m_state->title());
    // The state may ask this late, so the dialog is held through a QPointer. If it is gone the
    // answer is false and no question is opened.
    m_state->askKeepDraft = [self = QPointer<InvoiceEditorScreen>(this)]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        QCoro::Task<bool> asking = keepDraftDialog(self);
        co_return co_await std::move(asking);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_title = new QLabel(m_state->title(), this);
    m_title->setObjectName(QStringLiteral("editor-title"));
    m_title->setProperty("textRole", QStringLiteral("title"));
    header->addWidget(m_title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("editor-close"));
    m_close->setIcon(appIcon(QStringLiteral("close"), colors::primary));
    m_close->setIconSize(QSize(22, 22));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Zachowaj szkic i zamknij"));
    m_close->setAccessibleName(QStringLiteral("Zachowaj szkic i zamknij"));
    connect(m_close, &QToolButton::clicked, this, &InvoiceEditorScreen::requestClose);
    header->addWidget(m_close);
    layout->addLayout(header);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Three chips are made up front and reused; render() hides those for which the state has no
    // label. The index is captured by value because each handler runs long after the loop.
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(this);
        chip->setObjectName(QStringLiteral("editor-step-%1").arg(i));
        chip->setProperty("variant", QStringLiteral("chip"));
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, i] {
            m_state->chooseStepChip(i);
            // A click flips a checkable button on its own. Rendering afterwards restores the marks
            // the state dictates, even if it did not change the step.
            render();
        });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addLayout(chips);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("editor-progress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("editor-body"));
    // The body takes the width of the viewport, so long labels wrap instead of needing the
    // horizontal bar that is switched off below.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(m_scroll);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(4, 4, 12, 4);
    bodyLayout->setSpacing(0);
    m_error = new QLabel(body);
    m_error->setObjectName(QStringLiteral("editor-error"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    m_error->setWordWrap(true);
    bodyLayout->addWidget(m_error);
    bodyLayout->addSpacing(4);
    m_party = new InvoicePartyStep(*m_state, body);
    bodyLayout->addWidget(m_party);
    // The gap is a widget rather than layout spacing, so that render() can hide it when the two
    // steps around it are not both visible.
    m_gap = new QWidget(body);
    m_gap->setFixedHeight(16);
    bodyLayout->addWidget(m_gap);
    m_lines = new InvoiceLinesStep(*m_state, body);
    bodyLayout->addWidget(m_lines);
    m_preview = new InvoicePreviewStep(*m_state, body);
    bodyLayout->addWidget(m_preview);
    bodyLayout->addStretch(1);
    m_scroll->setWidget(body);
    layout->addWidget(m_scroll, 1);

    layout->addWidget(editorDivider(this));
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    auto* sums = new QVBoxLayout;
    sums->setSpacing(2);
    m_gross = new QLabel(this);
    m_gross->setObjectName(QStringLiteral("editor-gross"));
    m_gross->setProperty("textRole", QStringLiteral("headline"));
    sums->addWidget(m_gross);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("editor-totals"));
    m_totals->setProperty("textRole", QStringLiteral("secondary"));
    sums->addWidget(m_totals);
    m_draftStatus = new QLabel(this);
    m_draftStatus->setObjectName(QStringLiteral("editor-draft-status"));
    m_draftStatus->setProperty("textRole", QStringLiteral("secondary"));
    m_draftStatus->setWordWrap(true);
    sums->addWidget(m_draftStatus);
    footer->addLayout(sums, 1);
    m_back = new QPushButton(QStringLiteral("Wstecz"), this);
    m_back->setObjectName(QStringLiteral("editor-back"));
    m_back->setProperty("variant", QStringLiteral("text"));
    connect(m_back, &QPushButton::clicked, this, [this] { m_state->goBack(); });
    footer->addWidget(m_back, 0, Qt::AlignBottom);
    m_saveDraft = new QPushButton(QStringLiteral("Zapisz szkic"), this);
    m_saveDraft->setObjectName(QStringLiteral("editor-save-draft"));
    connect(m_saveDraft, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = m_state->saveOrIssue(false);
        startDetached(std::move(saving), this);
    });
    footer->addWidget(m_saveDraft, 0, Qt::AlignBottom);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QStringLiteral("editor-primary"));
    m_primary->setProperty("variant", QStringLiteral("filled"));
    connect(m_primary, &QPushButton::clicked, this, &InvoiceEditorScreen::runPrimary);
    footer->addWidget(m_primary, 0, Qt::AlignBottom);
    layout->addLayout(footer);

    connect(m_state, &InvoiceEditorState::changed, this, &InvoiceEditorScreen::render);
    // The steps share one scroll area, so without this a new step would open at the scroll
    // position of the previous one.
    connect(m_state, &InvoiceEditorState::stepEntered, this, [this] { m_scroll->verticalScrollBar()->setValue(0); });
    connect(m_state, &InvoiceEditorState::notice, this, [this](const QString& text) { showSnackBar(this, text); });
    // A stored result accepts the dialog. Otherwise the base class's reject() is called directly,
    // because the override below could start another close request instead of closing.
    connect(m_state, &InvoiceEditorState::finished, this, [this] {
        if (m_state->result())
            accept();
        else
            QDialog::reject();
    });
    // This has to come after all widgets exist, since it ends in render(). It returns early when
    // no usable area is known, so render() is called once more to fill the widgets in that case
    // too.
    fitToWindow();
    render();
}

// The destructor's body runs before QObject deletes the children, so the state is still alive
// here.
InvoiceEditorScreen::~InvoiceEditorScreen()
{
    // No answer arriving later may touch the steps that go with the dialog.
    m_state->release();
}

// Empty unless the state holds a result, which is the same condition that makes the finished
// handler accept.
std::optional<Invoice> InvoiceEditorScreen::storedDocument() const { return m_state->result(); }

void InvoiceEditorScreen::runPrimary()
{
    QCoro::Task<void> running = m_state->nextStep();
    startDetached(std::move(running), this);
}

// Nothing is closed here. The state decides, asking through askKeepDraft if it needs to, and the
// dialog goes away once finished arrives.
void InvoiceEditorScreen::requestClose()
{
    QCoro::Task<void> closing = m_state->requestClose();
    startDetached(std::move(closing), this);
}

void InvoiceEditorScreen::reject()
{
    // Escape and the window's own close come here: they leave only an editor with nothing to lose.
    if (m_state->closing() || !m_state->isChanged()) {
        // The destructor calls release() again later, so it has to tolerate a second call.
        m_state->release();
        QDialog::reject();
        return;
    }
    requestClose();
}

// With nothing to lose, the base class handles the event and calls reject() for a visible dialog.
// Otherwise the close is put off and the state is asked.
void InvoiceEditorScreen::closeEvent(QCloseEvent* event)
{
    if (m_state->closing() || !m_state->isChanged()) {
        QDialog::closeEvent(event);
        return;
    }
    // A close event is accepted by default, so the window would vanish before the coroutine had
    // settled what happens to the draft.
    event->ignore();
    requestClose();
}

bool InvoiceEditorScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        fitToWindow();
    // The event is passed on rather than swallowed, so the watched window still handles its own
    // resize.
    return QDialog::eventFilter(watched, event);
}

void InvoiceEditorScreen::showEvent(QShowEvent* event)
{
    // The parent or its window may have changed since construction, so the geometry is worked out
    // again before the dialog appears.
    fitToWindow();
    QDialog::showEvent(event);
}

void InvoiceEditorScreen::fitToWindow()
{
    // The window the editor works in is looked up each time: a dialog may be given its parent after it was made.
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // When the host changes, the filter moves from the old window to the new one. Leaving it on
    // the old one would keep delivering events from a window the editor no longer follows.
    if (host != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = host;
        if (host)
            host->installEventFilter(this);
    }
    // The area is the host window's size, or the screen's available size without a host. If
    // neither gives a usable size, the geometry stays as it is.
    QSize area;
    if (m_watchedWindow)
        area = m_watchedWindow->size();
    else if (QScreen* screen = this->screen())
        area = screen->availableSize();
    if (area.isEmpty())
        return;
    // The layout follows the width of the window the editor works in.
    m_state->setWideLayout(area.width() >= InvoiceEditorState::wideLayoutFrom);
    const int margin = area.width() >= 600 ? 32 : 8;
    // A host of 1000 by 700 gets margins of 32, so the dialog is at most 936 wide and is 636 high.
    // At 500 wide the margin drops to 8, leaving at most 484. maxWidth caps the width on large
    // windows.
    const QSize size(std::min(maxWidth, area.width() - 2 * margin), area.height() - 2 * margin);
    resize(size);
    // A dialog is placed in screen coordinates, so the host's origin is mapped to them first. It
    // is then centred across the host and set one margin below its top. Without a host the
    // position is left alone.
    if (m_watchedWindow) {
        const QPoint origin = m_watchedWindow->mapToGlobal(QPoint(0, 0));
        move(origin.x() + (area.width() - size.width()) / 2, origin.y() + margin);
    }
    // The wide setting decides which steps are visible, so the content is redrawn after every
    // completed fit.
    render();
}

void InvoiceEditorScreen::render()
{
    // Updating the widgets or steps can set off another changed signal that leads back here; such
    // a nested call is dropped. The flag is cleared at the very end, so an early return added in
    // between would block all later redraws.
    if (m_rendering)
        return;
    m_rendering = true;
    const InvoiceEditorState& state = *m_state;
    const bool busy = state.busy();
    const int step = state.step();
    const bool wide = state.wideLayout();
    m_title->setText(state.title());
    m_close->setEnabled(!busy);
    const QStringList labels = state.stepLabels();
    // There can be more chips than labels. The surplus ones are hidden and skipped, because
    // labels.at(i) must not be called past the end.
    for (int i = 0; i < m_chips.size(); ++i) {
        QPushButton* chip = m_chips.at(i);
        chip->setVisible(i < labels.size());
        if (i >= labels.size())
            continue;
        chip->setText(labels.at(i));
        chip->setChecked(state.stepChipSelected(i));
        chip->setEnabled(state.stepChipEnabled(i));
    }
    m_progress->setVisible(busy);

    const std::optional<QString>& error = state.errorText();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    // In the wide layout the client and lines steps appear together until the preview; in the
    // narrow one they appear one at a time. On linesStep, for example, wide shows both with the
    // gap between them, while narrow shows the lines alone.
    const bool partyShown = wide ? step != InvoiceEditorState::previewStep : step == InvoiceEditorState::clientStep;
    const bool linesShown = wide ? step != InvoiceEditorState::previewStep : step == InvoiceEditorState::linesStep;
    const bool previewShown = step == InvoiceEditorState::previewStep;
    m_party->setVisible(partyShown);
    m_gap->setVisible(partyShown && linesShown);
    m_lines->setVisible(linesShown);
    m_preview->setVisible(previewShown);
    // A hidden step is not refreshed and may hold old content. That does no harm as long as each
    // step is rendered in the same pass that makes it visible.
    if (partyShown)
        m_party->render();
    if (linesShown)
        m_lines->render();
    if (previewShown)
        m_preview->render();

    // The totals come from a document built afresh from the current input. If that throws, as it
    // may with unfinished input, default totals are shown and the redraw carries on.
    Invoice::Totals totals;
    try {
        totals = state.buildDocument().totals();
    } catch (const std::exception&) {
        totals = {};
    }
    const QString& currency = state.currency();
    m_gross->setText(QStringLiteral("Razem brutto: ") + formatMoney(totals.gross, currency));
    m_totals->setText(QStringLiteral("Netto ") + formatMoney(totals.net, currency) + QStringLiteral(" · VAT ")
                      + formatMoney(totals.vat, currency));
    m_draftStatus->setVisible(!state.draftStatus().isEmpty());
    m_draftStatus->setText(state.draftStatus());

    m_back->setVisible(step > InvoiceEditorState::clientStep);
    m_back->setEnabled(!busy);
    m_saveDraft->setEnabled(!busy);
    m_primary->setText(state.primaryLabel());
    // Unlike the buttons above, this one does not depend on the busy flag here; the state alone
    // decides both its label and whether it can be pressed.
    m_primary->setEnabled(state.primaryEnabled());
    m_rendering = false;
}

// The stored document is read from the dialog by the callback, so a close without a result yields
// an empty optional.
QCoro::Task<std::optional<Invoice>> showInvoiceEditor(QWidget* parent, InvoiceEditorInputs inputs)
{
    QCoro::Task<std::optional<Invoice>> editing = dialogResult<std::optional<Invoice>>(
        QPointer<InvoiceEditorScreen>(new InvoiceEditorScreen(std::move(inputs), parent)),
        [](InvoiceEditorScreen& editor) { return editor.storedDocument(); });
    co_return co_await std::move(editing);
}

QCoro::Task<bool> keepDraftDialog(QWidget* parent)
{
    ConfirmAnswers answers;
    answers.confirmName = QStringLiteral("keep-draft-confirm");
    answers.confirmText = QStringLiteral("Zachowaj i zamknij");
    answers.cancelName = QStringLiteral("keep-draft-cancel");
    answers.cancelText = QStringLiteral("Wróć do edycji");
    // The QPointer turns null if the dialog is deleted while the question is still open, for
    // instance together with its parent.
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(parent, QStringLiteral("keep-draft-dialog"), QStringLiteral("Zachować szkic?"),
                          QStringLiteral("Zachować szkic?"),
                          QStringLiteral("Możesz dokończyć dokument później. Nie otrzyma numeru, dopóki go nie "
                                         "wystawisz."),
                          answers);
    QCoro::Task<bool> asking = askToConfirm(dialog);
    co_return co_await std::move(asking);
}

} // namespace tinctoria
