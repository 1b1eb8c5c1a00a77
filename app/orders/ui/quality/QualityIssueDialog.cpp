/*
 * Collects a correction for one order in a dialog and saves it through the store without blocking
 * the interface. The dialog works on its own copy of the order; save reads the fields, locks the
 * buttons, awaits the store and then either closes the dialog or shows the error for another try.
 * showQualityIssueDialog runs the whole life of the dialog, from looking up the order to deleting
 * it after it finishes.
 */
#include "orders/ui/quality/QualityIssueDialog.h"

#include "base/StartDetached.h"
#include "orders/QualityIssueForm.h"
#include "orders/ui/DialogParts.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tinctoria {

QualityIssueDialog::QualityIssueDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("quality-issue-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Poprawka %1").arg(m_order.number), 400);
    QVBoxLayout* outer = frame->bodyLayout();
    outer->setSpacing(10);

    auto* typeLabel = new QLabel(QStringLiteral("Rodzaj"), this);
    typeLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("quality-type"));
    for (const QualityIssueType& type : qualityIssueTypes())
        m_type->addItem(type.label, type.key);
    // The default is found by its key, so the order of the types does not matter. If the key were
    // not in the list, findData would give -1 and nothing would be selected.
    m_type->setCurrentIndex(m_type->findData(defaultQualityIssueType));
    typeLabel->setBuddy(m_type);
    outer->addWidget(typeLabel);
    outer->addWidget(m_type);

    auto* descriptionLabel = new QLabel(QStringLiteral("Opis"), this);
    descriptionLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("quality-description"));
    m_description->setTabChangesFocus(true);
    // Room for two lines of text plus 18 pixels for the surroundings: a line spacing of 16 gives 2
    // * 16 + 18 = 50.
    m_description->setFixedHeight(2 * m_description->fontMetrics().lineSpacing() + 18);
    descriptionLabel->setBuddy(m_description);
    outer->addWidget(descriptionLabel);
    outer->addWidget(m_description);

    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    LabelledField powder = labelledField(QStringLiteral("quality-extra-powder"), QStringLiteral("Dodatkowa farba"),
                                         this, QStringLiteral("kg"));
    LabelledField cost = labelledField(QStringLiteral("quality-extra-cost"), QStringLiteral("Dodatkowy koszt"), this,
                                       QStringLiteral("zł"));
    m_extraPowder = powder.edit;
    m_extraCost = cost.edit;
    m_extraPowder->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_extraCost->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amounts->addWidget(powder.box, 1);
    amounts->addWidget(cost.box, 1);
    outer->addLayout(amounts);

    outer->addStretch(1);

    m_error = frame->errorLine(QStringLiteral("quality-error"));
    m_cancel = frame->addCancel(QStringLiteral("quality-cancel"));
    m_save = frame->addMainAction(QStringLiteral("quality-save"), QStringLiteral("Zapisz"));
    // The click handler is an ordinary lambda and cannot await, so the task is handed to
    // startDetached together with the dialog.
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
}

void QualityIssueDialog::reject()
{
    // Escape and the window's close button also end up here, so disabling the cancel button alone
    // would not keep the dialog open during a save.
    if (m_saving)
        return;
    QDialog::reject();
}

void QualityIssueDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

QCoro::Task<void> QualityIssueDialog::save()
{
    // setSaving disables the button, but this check also stops a second save that starts in any
    // other way.
    if (m_saving)
        co_return;
    // The fields are read before the wait, so what is sent is what they held when the save began.
    const QString type = m_type->currentData().toString();
    const QString description = m_description->toPlainText().trimmed();
    const double extraPowderKg = qualityIssueAmount(m_extraPowder->text());
    const double extraCost = qualityIssueAmount(m_extraCost->text());
    showErrorLine(m_error, QString());
    setSaving(true);
    // The dialog can be destroyed during the wait, for instance along with its parent. The guarded
    // pointer turns null then, and no member may be touched before it is checked.
    QPointer<QualityIssueDialog> self = this;
    QCoro::Task<std::optional<QString>> saving =
        m_store.saveQualityIssue(m_order, description, type, extraCost, extraPowderKg);
    const std::optional<QString> error = co_await std::move(saving);
    if (!self)
        co_return;
    // Unlocked before the result is looked at, so that after an error the user can save again or
    // cancel.
    setSaving(false);
    // An empty optional means success; a value is the message to show, and the dialog stays open
    // with its input.
    if (error) {
        showErrorLine(m_error, *error);
        co_return;
    }
    accept();
}

// orderId is taken by value so that the coroutine owns its text. For an unknown order it ends
// without showing anything.
QCoro::Task<void> showQualityIssueDialog(QWidget* parent, AppStore& store, QString orderId)
{
    const std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    QPointer<QualityIssueDialog> dialog = new QualityIssueDialog(store, *order, parent);
    dialog->open();
    // open() returns at once, so the coroutine waits for finished, which comes for both a saved
    // and a cancelled dialog.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    if (dialog)
        dialog->deleteLater();
}

} // namespace tinctoria
