/*
 * Lets the user choose which sections the order form shows and saves the choice through the store.
 * The dialog works on m_edited, a copy of the store's preferences: switches and bulk buttons
 * change the copy and call render, and nothing reaches the store before save. render redraws the
 * controls from m_edited, m_saving and m_error, and also runs when the store reports a change. A
 * successful save closes the dialog; a failed one keeps it open with the edits and the error.
 */
#include "orders/ui/layout/OrderFormLayoutDialog.h"

#include "base/StartDetached.h"
#include "orders/OrderFormSections.h"
#include "orders/ui/blocks/OrderIcons.h"
#include "shell/BrandColors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Narrower than this, the section icons make room for the texts.
constexpr int iconMinimumWidth = 450;

} // namespace

OrderFormLayoutDialog::OrderFormLayoutDialog(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_edited(store.data().orderFormPreferences)
{
    setObjectName(QStringLiteral("orderFormLayoutDialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Wygląd zleceń"), 540);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);
    auto* intro = new QLabel(QStringLiteral("Dopasuj cały formularz przyjęcia zlecenia. Ustawienia dotyczą całego "
                                            "zespołu w tej lakierni. Klient i nazwa elementu pozostają obowiązkowe; "
                                            "pozostałe sekcje możesz ukryć."),
                             body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("orderFormCount"));
    m_count->setProperty("textRole", QStringLiteral("headline"));
    column->addWidget(m_count);

    for (const OrderFormSection& section : orderFormSections()) {
        auto* row = new QWidget(body);
        auto* grid = new QGridLayout(row);
        grid->setContentsMargins(0, 4, 0, 4);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(2);
        auto* icon = new QLabel(row);
        // Drawn for the screen's pixel ratio, so the icon is not scaled up from a smaller picture
        // on a dense display.
        icon->setPixmap(orderIconPixmap(section.icon, colors::blue, 22, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignTop);
        auto* box = new QCheckBox(section.title, row);
        box->setObjectName(QStringLiteral("order-form-") + section.key);
        auto* subtitle = new QLabel(section.subtitle, row);
        subtitle->setProperty("textRole", QStringLiteral("secondary"));
        subtitle->setWordWrap(true);
        // The subtitle lines up with the switch's text, past its indicator.
        subtitle->setContentsMargins(28, 0, 0, 0);
        grid->addWidget(icon, 0, 0, 2, 1);
        grid->addWidget(box, 0, 1);
        grid->addWidget(subtitle, 1, 1);
        grid->setColumnStretch(1, 1);
        column->addWidget(row);
        // clicked comes only from the user, while setChecked in render emits toggled, so redrawing
        // the switches does not come back here. The section is captured by copy because the lambda
        // outlives the loop.
        connect(box, &QCheckBox::clicked, this, [this, section](bool on) {
            m_edited = withSection(m_edited, section, on);
            render();
        });
        // Switches are appended in the order of orderFormSections, and render relies on that to
        // pair them by index.
        m_switches.append(box);
        m_icons.append(icon);
    }

    auto* keeps = new QLabel(QStringLiteral("Wyłączenie ukrywa nieużywane pola. Nie usuwa danych ani usług z "
                                            "zapisanych zleceń. W edycji pola z wcześniejszymi danymi pozostają "
                                            "widoczne."),
                             body);
    keeps->setWordWrap(true);
    keeps->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(keeps);
    column->addStretch(1);

    m_errorLabel = frame->errorLine(QStringLiteral("orderFormError"));
    m_basic = frame->addButton(QStringLiteral("orderFormBasic"), QStringLiteral("Tylko podstawowe"));
    m_all = frame->addButton(QStringLiteral("orderFormAll"), QStringLiteral("Włącz wszystkie"));
    for (QPushButton* button : {m_basic, m_all})
        button->setProperty("variant", QStringLiteral("text"));
    m_cancel = frame->addCancel(QStringLiteral("orderFormCancel"));
    m_save = frame->addMainAction(QStringLiteral("orderFormSave"), QStringLiteral("Zapisz wygląd"));
    connect(m_basic, &QPushButton::clicked, this, [this] {
        // Changes the copy only; leaving without a save drops it.
        m_edited = withEverySection(m_edited, false);
        render();
    });
    connect(m_all, &QPushButton::clicked, this, [this] {
        m_edited = withEverySection(m_edited, true);
        render();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    // A store change refreshes what the user may edit, but m_edited is not read again, so unsaved
    // choices survive it.
    connect(&m_store, &AppStore::changed, this, &OrderFormLayoutDialog::render);
    // Comes last because render reads the count label, the error line and the buttons created
    // above.
    render();
}

// Ownership is asked of the store on each call, so losing it while the dialog is open takes effect
// at the next render or save.
bool OrderFormLayoutDialog::mayEdit() const { return m_store.isOwner() && !m_saving; }

void OrderFormLayoutDialog::reject()
{
    // Keeps the dialog, and with it the result of the save, on screen until the store has
    // answered; Escape ends up here as well.
    if (m_saving)
        return;
    QDialog::reject();
}

void OrderFormLayoutDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Taken from the event's new size: at 450 the icons show, at 449 they are hidden and the texts
    // get their column.
    const bool wide = event->size().width() >= iconMinimumWidth;
    for (QLabel* icon : std::as_const(m_icons))
        icon->setVisible(wide);
}

void OrderFormLayoutDialog::render()
{
    const bool editable = mayEdit();
    const QList<OrderFormSection>& sections = orderFormSections();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // flag is a pointer to a member of the preferences, so each section names the field its
        // switch shows and no list of fields is needed here.
        m_switches.at(i)->setChecked(m_edited.*sections.at(i).flag);
        m_switches.at(i)->setEnabled(editable);
    }
    m_count->setText(enabledSectionsText(m_edited));
    m_basic->setEnabled(editable);
    m_all->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(editable);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz wygląd"));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<void> OrderFormLayoutDialog::save()
{
    // Checked again here, as the button's state dates from the last render and ownership may have
    // changed since.
    if (!mayEdit())
        co_return;
    // Set and rendered before the await, so the controls are off while the store works and a
    // second call returns at the check above.
    m_saving = true;
    m_error.reset();
    render();
    QPointer<OrderFormLayoutDialog> self(this);
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderFormPreferences(m_edited);
    const std::optional<QString> failure = co_await std::move(saving);
    // The dialog may have been destroyed while the store worked; its members may be used only
    // after this check.
    if (!self)
        co_return;
    // Cleared on both outcomes, before accept or render, so that a failure gives the controls back
    // for another try.
    m_saving = false;
    if (!failure) {
        // The wording depends on whether the store still has operations pending after the save.
        const QString notice = orderFormSavedNotice(!m_store.data().pendingOperations.isEmpty());
        // Shown on the parent because the dialog closes right after; without a parent there is no
        // notice.
        if (QWidget* anchor = parentWidget())
            showSnackBar(anchor, notice);
        accept();
        co_return;
    }
    // m_edited is left as it was, so the user can press save again without repeating the choices.
    m_error = failure;
    render();
}

QCoro::Task<void> showOrderFormLayoutDialog(QWidget* context, AppStore& store)
{
    QPointer<OrderFormLayoutDialog> dialog = new OrderFormLayoutDialog(store, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
