/*
 * Asks for a filter name and gives it to a waiting coroutine. submit() checks the text against the
 * existing names: a refusal shows the message and leaves the dialog open, while an accepted name
 * goes into m_chosen before the dialog closes. showSaveFilterDialog() opens the dialog, waits for
 * its finished signal and reads m_chosen, which is still empty after a cancel.
 */
#include "tracking/ui/SaveOrderFilterDialog.h"

#include "shell/ui/DialogFrame.h"
#include "tracking/SavedFilterName.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tinctoria {

SaveOrderFilterDialog::SaveOrderFilterDialog(QStringList existingNames, QWidget* parent)
    : QDialog(parent)
    , m_existingNames(std::move(existingNames))
    , m_name(new QLineEdit(this))
    , m_counter(new QLabel(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("saveOrderFilterDialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Zapisz własny filtr"), 420);
    QWidget* body = frame->body();
    QVBoxLayout* layout = frame->bodyLayout();
    auto* intro = new QLabel(QStringLiteral("Zapisz bieżące warunki i kolejność. Filtr będzie dostępny dla Ciebie i "
                                            "tej lakierni na tym urządzeniu."),
                             body);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* caption = new QLabel(QStringLiteral("Nazwa filtra"), body);
    caption->setProperty("textRole", QStringLiteral("fieldLabel"));
    caption->setBuddy(m_name);
    layout->addWidget(caption);
    m_name->setParent(body);
    m_name->setObjectName(QStringLiteral("saveFilterName"));
    m_name->setPlaceholderText(QStringLiteral("np. Felgi do odbioru"));
    m_name->setMaxLength(maxSavedFilterNameLength);
    layout->addWidget(m_name);

    auto* under = new QHBoxLayout;
    m_error->setParent(body);
    m_error->setObjectName(QStringLiteral("saveFilterNameError"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    // Hidden explicitly, so that showing the dialog does not bring up an empty error line;
    // submit() reveals it.
    m_error->hide();
    m_counter->setParent(body);
    m_counter->setObjectName(QStringLiteral("saveFilterNameCounter"));
    m_counter->setProperty("textRole", QStringLiteral("secondary"));
    under->addWidget(m_error, 1);
    under->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(under);
    layout->addStretch(1);

    frame->addCancel(QStringLiteral("saveFilterCancel"));
    // The default button: Enter in the name field presses it too.
    QPushButton* save = frame->addMainAction(QStringLiteral("saveFilterConfirm"), QStringLiteral("Zapisz filtr"));

    // Counts the text as typed, in UTF-16 units and with outer spaces: "Felgi " counts as 6,
    // although submit() would store the 5 characters of "Felgi".
    const auto count = [this] {
        m_counter->setText(QString::number(m_name->text().size()) + QLatin1Char('/')
                           + QString::number(maxSavedFilterNameLength));
    };
    count();
    connect(m_name, &QLineEdit::textChanged, this, count);
    connect(save, &QPushButton::clicked, this, &SaveOrderFilterDialog::submit);
}

void SaveOrderFilterDialog::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the focus is then moved to the name field each time
    // the dialog is shown.
    QDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

void SaveOrderFilterDialog::submit()
{
    if (const std::optional<QString> error = savedFilterNameError(m_name->text(), m_existingNames)) {
        m_error->setText(*error);
        m_error->show();
        return;
    }
    // Set before accept(), which emits finished, because showSaveFilterDialog() reads the name
    // after that signal.
    m_chosen = m_name->text().trimmed();
    accept();
}

QCoro::Task<std::optional<QString>> showSaveFilterDialog(QWidget* parent, QStringList existingNames)
{
    // The dialog can be deleted during the wait, for example together with its parent. The
    // QPointer is then null, and the check below gives no name instead of reading a dead object.
    QPointer<SaveOrderFilterDialog> dialog = new SaveOrderFilterDialog(std::move(existingNames), parent);
    // open() returns at once, and the user cannot answer before the event loop runs again, so
    // starting to wait for finished afterwards does not miss it.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await finished;
    if (!dialog)
        co_return std::nullopt;
    // A copy, because chosenName() returns a reference into the dialog.
    const std::optional<QString> name = dialog->chosenName();
    // The field goes with the dialog once this turn is over.
    dialog->deleteLater();
    co_return name;
}

} // namespace tinctoria
