#include "tracking/ui/SaveOrderFilterDialog.h"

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
    setWindowTitle(QStringLiteral("Zapisz własny filtr"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Zapisz bieżące warunki i kolejność. Filtr będzie dostępny dla Ciebie i "
                                            "tej lakierni na tym urządzeniu."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* caption = new QLabel(QStringLiteral("Nazwa filtra"), this);
    caption->setBuddy(m_name);
    layout->addWidget(caption);
    m_name->setObjectName(QStringLiteral("saveFilterName"));
    m_name->setPlaceholderText(QStringLiteral("np. Felgi do odbioru"));
    m_name->setMaxLength(maxSavedFilterNameLength);
    layout->addWidget(m_name);

    auto* under = new QHBoxLayout;
    m_error->setObjectName(QStringLiteral("saveFilterNameError"));
    m_error->setProperty("tone", QStringLiteral("error"));
    m_error->hide();
    m_counter->setObjectName(QStringLiteral("saveFilterNameCounter"));
    under->addWidget(m_error, 1);
    under->addWidget(m_counter, 0, Qt::AlignRight);
    layout->addLayout(under);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("saveFilterCancel"));
    auto* save = new QPushButton(QStringLiteral("Zapisz filtr"), this);
    save->setObjectName(QStringLiteral("saveFilterConfirm"));
    save->setProperty("primary", true);
    // Enter in the name field presses it too.
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    const auto count = [this] {
        m_counter->setText(QString::number(m_name->text().size()) + QLatin1Char('/')
                           + QString::number(maxSavedFilterNameLength));
    };
    count();
    connect(m_name, &QLineEdit::textChanged, this, count);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &SaveOrderFilterDialog::submit);
}

void SaveOrderFilterDialog::showEvent(QShowEvent* event)
{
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
    m_chosen = m_name->text().trimmed();
    accept();
}

QCoro::Task<std::optional<QString>> showSaveFilterDialog(QWidget* parent, QStringList existingNames)
{
    QPointer<SaveOrderFilterDialog> dialog = new SaveOrderFilterDialog(std::move(existingNames), parent);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await finished;
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QString> name = dialog->chosenName();
    // The field goes with the dialog once this turn is over.
    dialog->deleteLater();
    co_return name;
}

} // namespace tinctoria
