/*
 * Lists order templates as clickable rows and hands the one clicked to the coroutine waiting in
 * showTemplatePicker(). render() builds the rows from the store's data and runs again on each
 * change the store signals, so the list stays current while the editor is open above it. A click
 * goes through choose(), which keeps a copy and accepts the dialog; the waiting coroutine then
 * reads that copy. Edit buttons and the button for a new template are there for the owner alone.
 */
#include "orders/ui/templates/OrderTemplatePickerDialog.h"

#include "base/StartDetached.h"
#include "orders/OrderTemplateChoices.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "orders/ui/templates/OrderTemplateEditorDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria {

namespace {

// A whole row answers a click, like a list tile.
class TemplateRow : public QFrame {
public:
    explicit TemplateRow(std::function<void()> onClick, QWidget* parent = nullptr)
        : QFrame(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release decides, not the press: letting go outside the row chooses nothing, so a press
    // can still be taken back by dragging away. Other mouse buttons are passed on without effect.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

OrderTemplatePickerDialog::OrderTemplatePickerDialog(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("templatePicker"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Szablony zleceń"), 560);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* intro = new QLabel(
        QStringLiteral("Wybierz zakres usługi. Klienta, farby i wycenę potwierdzisz w formularzu zlecenia."), body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    m_new = new QPushButton(orderIcon(QStringLiteral("add"), colors::primary), QStringLiteral("Nowy szablon"), body);
    m_new->setObjectName(QStringLiteral("templateNew"));
    m_new->setAutoDefault(false);
    connect(m_new, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(m_new);
    newRow->addStretch(1);
    column->addLayout(newRow);
    column->addStretch(1);
    frame->addCancel(QStringLiteral("templatePickerClose"), QStringLiteral("Zamknij"));
    connect(&m_store, &AppStore::changed, this, &OrderTemplatePickerDialog::render);
    render();
}

void OrderTemplatePickerDialog::render()
{
    // takeAt() gives back the layout item but leaves the widget alive, so both need freeing. The
    // row is hidden at once and deleted later, because a store change may arrive while one of its
    // own mouse or click handlers is still running.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const bool owner = m_store.isOwner();
    for (const OrderTemplate& orderTemplate : pickerOrderTemplates(m_store.data().orderTemplates))
        m_rows->addWidget(makeRow(orderTemplate, owner));
    m_new->setVisible(owner);
}

QWidget* OrderTemplatePickerDialog::makeRow(const OrderTemplate& orderTemplate, bool owner)
{
    // The row keeps its own copy of the template, as a reference into the store's list could
    // dangle after the next change.
    auto* row = new TemplateRow([this, orderTemplate] { choose(orderTemplate); });
    row->setObjectName(QStringLiteral("templateRow"));
    row->setProperty("card", true);
    row->setProperty("templateId", orderTemplate.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 8, 10);
    line->setSpacing(12);
    auto* icon = new QLabel(row);
    icon->setPixmap(orderIconPixmap(orderTemplate.wheels ? QStringLiteral("wheel") : QStringLiteral("receipt"),
                                    colors::blue, 24, devicePixelRatioF()));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(orderTemplate.name, row);
    name->setObjectName(QStringLiteral("templateName"));
    name->setProperty("textRole", QStringLiteral("headline"));
    name->setWordWrap(true);
    auto* summary = new QLabel(orderTemplateLine(orderTemplate), row);
    summary->setObjectName(QStringLiteral("templateLine"));
    summary->setProperty("textRole", QStringLiteral("secondary"));
    summary->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(summary);
    line->addLayout(texts, 1);
    if (owner) {
        auto* editButton = new QToolButton(row);
        editButton->setObjectName(QStringLiteral("templateEdit"));
        editButton->setIcon(orderIcon(QStringLiteral("edit"), colors::primary));
        editButton->setIconSize(QSize(20, 20));
        editButton->setAutoRaise(true);
        editButton->setToolTip(isBuiltInOrderTemplate(orderTemplate) ? QStringLiteral("Zapisz własną kopię")
                                                                     : QStringLiteral("Edytuj szablon"));
        connect(editButton, &QToolButton::clicked, this, [this, orderTemplate] { edit(orderTemplate); });
        line->addWidget(editButton);
    }
    return row;
}

void OrderTemplatePickerDialog::choose(const OrderTemplate& orderTemplate)
{
    // Set before accept(), since accepting emits finished and the waiting coroutine reads the
    // choice after that.
    m_chosen = orderTemplate;
    accept();
}

void OrderTemplatePickerDialog::edit(const std::optional<OrderTemplate>& orderTemplate)
{
    startDetached(openTemplateEditor(this, m_store, orderTemplate), this);
}

QCoro::Task<std::optional<OrderTemplate>> showTemplatePicker(QWidget* context, AppStore& store)
{
    // The dialog is a child of the context and is destroyed with it, possibly during the wait. The
    // guarded pointer turns null then, and the caller gets no template.
    QPointer<OrderTemplatePickerDialog> dialog = new OrderTemplatePickerDialog(store, context);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await std::move(finished);
    if (!dialog)
        co_return std::nullopt;
    // The choice is copied out before the dialog is scheduled for deletion. Closing by any way
    // other than a row gives none.
    const std::optional<OrderTemplate> chosen = result == QDialog::Accepted ? dialog->chosen() : std::nullopt;
    dialog->deleteLater();
    co_return chosen;
}

} // namespace tinctoria
