/*
 * Lets the user enter an advance for a proforma, as an amount or a percentage, confirm it and
 * issue it. The widgets hold no truth of their own: each edit goes to the state object, whose
 * changed() brings render() to copy the values back. Only signals raised by the user feed the
 * state, so this circle does not loop. Issuing runs as a task on the state, and the dialog closes
 * itself when that succeeds; until it ends, cancelling is refused.
 */
#include "register/ui/AdvanceDialog.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/store/AdvanceDialogState.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Makes a wrapped label. Without a role the textRole property stays unset; the role is read as
// Latin-1, so it should be a plain ASCII name.
QLabel* advanceLine(const QString& text, QWidget* parent, const char* role = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (role)
        label->setProperty("textRole", QString::fromLatin1(role));
    return label;
}

} // namespace

// The state is held by reference and must outlive the dialog. The proforma's number, buyer and
// figures are read here once; render() does not refresh them.
AdvanceDialog::AdvanceDialog(AdvanceDialogState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_frame(new DialogFrame(this, QStringLiteral("Wystaw fakturę zaliczkową"), 480))
{
    setObjectName(QStringLiteral("advance-dialog"));
    // Blocks input to the parent window and its ancestors, not to the application's other windows.
    setWindowModality(Qt::WindowModal);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    const AdvanceFigures& figures = state.figures();
    const QString buyer = json::textOrEmpty(state.proforma().buyer, "name");
    QLabel* heading = advanceLine(state.proforma().number + QStringLiteral(" · ") + buyer, body, "headline");
    heading->setObjectName(QStringLiteral("advance-proforma"));
    column->addWidget(heading);
    QLabel* value = advanceLine(QStringLiteral("Wartość: ") + formatMoney(figures.value), body);
    value->setObjectName(QStringLiteral("advance-value"));
    QLabel* advanced = advanceLine(QStringLiteral("Zaliczki: ") + formatMoney(figures.advanced), body);
    advanced->setObjectName(QStringLiteral("advance-advanced"));
    QLabel* available = advanceLine(QStringLiteral("Wpłaty do przypisania: ") + formatMoney(figures.available), body);
    available->setObjectName(QStringLiteral("advance-available"));
    for (QLabel* label : {value, advanced, available})
        column->addWidget(label);
    column->addSpacing(16);
    auto* modes = new QWidget(body);
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    m_amountMode = new QRadioButton(QStringLiteral("Kwota"), modes);
    m_amountMode->setObjectName(QStringLiteral("advance-mode-amount"));
    m_percentMode = new QRadioButton(QStringLiteral("% transakcji"), modes);
    m_percentMode->setObjectName(QStringLiteral("advance-mode-percent"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_amountMode);
    group->addButton(m_percentMode);
    modeRow->addWidget(m_amountMode);
    modeRow->addWidget(m_percentMode);
    modeRow->addStretch(1);
    // clicked, unlike toggled, is not emitted by setChecked(), so render() can set the buttons
    // without calling back into the state.
    connect(m_amountMode, &QRadioButton::clicked, this, [this] { m_state.setPercent(false); });
    connect(m_percentMode, &QRadioButton::clicked, this, [this] { m_state.setPercent(true); });
    column->addWidget(modes);
    column->addSpacing(16);
    m_amountField =
        new FormField(QStringLiteral("advance-amount"), QStringLiteral("Zaliczka brutto PLN"), {}, {}, body);
    m_amount = m_amountField->edit();
    // Only a hint for on-screen keyboards, not a check: letters typed on a hardware keyboard still
    // reach setAmountText().
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for the user's typing but not for setText(), which render() uses.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setAmountText(text); });
    column->addWidget(m_amountField);
    column->addSpacing(12);
    column->addWidget(
        advanceLine(QStringLiteral("Dokumentuje zapisaną, rzeczywiście otrzymaną wpłatę. Daty pobierzemy z "
                                   "historii proformy. VAT rozdzielimy według pozycji transakcji. "
                                   "Wystawienie nie wysyła do KSeF."),
                    body, "secondary"));
    m_confirmed = new QCheckBox(QStringLiteral("Sprawdziłem wpłaty, kwotę i dane proformy."), body);
    m_confirmed->setObjectName(QStringLiteral("advance-confirmed"));
    connect(m_confirmed, &QCheckBox::clicked, this, [this](bool checked) { m_state.setConfirmed(checked); });
    column->addWidget(m_confirmed);
    m_frame->errorLine(QStringLiteral("advance-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("advance-cancel"));
    m_issue = m_frame->addMainAction(QStringLiteral("advance-issue"), QStringLiteral("Wystaw zaliczkową"));
    connect(m_issue, &QPushButton::clicked, this, [this] { startDetached(issue(), this); });
    connect(&m_state, &AdvanceDialogState::changed, this, &AdvanceDialog::render);
    // The mode, amount, tick and button states were not set above; this first call takes them from
    // the state.
    render();
}

// Escape, the cancel button and the window's close button end up here, so none of them closes the
// dialog while an invoice is being issued. accept() does not pass through this check.
void AdvanceDialog::reject()
{
    if (m_state.busy())
        return;
    QDialog::reject();
}

void AdvanceDialog::render()
{
    const bool busy = m_state.busy();
    // The order of these two calls does not matter. Qt ignores unchecking the checked button of an
    // exclusive group, and checking the other one clears it: going from amount to percent, the
    // first call does nothing and the second switches both.
    m_amountMode->setChecked(!m_state.percent());
    m_percentMode->setChecked(m_state.percent());
    m_amountMode->setEnabled(!busy);
    m_percentMode->setEnabled(!busy);
    m_amountField->setLabel(m_state.percent() ? QStringLiteral("Procent wartości transakcji")
                                              : QStringLiteral("Zaliczka brutto PLN"));
    // Setting the text moves the cursor to the end and clears the undo history, so it is done only
    // when the state holds something else. Otherwise a user typing in the middle of the number
    // would lose their place.
    if (m_amount->text() != m_state.amountText())
        m_amount->setText(m_state.amountText());
    m_amount->setEnabled(!busy);
    m_confirmed->setChecked(m_state.confirmed());
    m_confirmed->setEnabled(!busy);
    m_frame->showError(m_state.errorText().value_or(QString()));
    m_cancel->setEnabled(!busy);
    // Depends on canIssue() alone, while the other controls follow busy.
    m_issue->setEnabled(m_state.canIssue());
    m_issue->setText(busy ? QStringLiteral("Wystawianie…") : QStringLiteral("Wystaw zaliczkową"));
}

// The dialog may be destroyed during the wait, hence the guarded pointer, tested before accept().
// When submit() gives false the dialog stays open with the entered values, and render() shows the
// state's error text if there is one.
QCoro::Task<void> AdvanceDialog::issue()
{
    QPointer<AdvanceDialog> self = this;
    QCoro::Task<bool> issuing = m_state.submit();
    const bool issued = co_await std::move(issuing);
    if (self && issued)
        accept();
}

// The state has to live until this task completes. The bool is discarded, so completion says only
// that the dialog has closed, not whether an invoice was issued.
QCoro::Task<void> showAdvanceDialog(QWidget* parent, AdvanceDialogState& state)
{
    QCoro::Task<bool> showing = dialogResult<bool>(QPointer<AdvanceDialog>(new AdvanceDialog(state, parent)),
                                                   [](AdvanceDialog&) { return true; });
    co_await std::move(showing);
}

} // namespace tinctoria
