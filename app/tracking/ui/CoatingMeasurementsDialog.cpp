/*
 * Shows an order's coating thickness measurements as cards that unfold, and opens the form that
 * adds one. The dialog works on its own copy of the order, which render() refreshes by id from the
 * store; each change the store reports runs render() again, and it rebuilds all cards. What must
 * outlast such a rebuild, the set of unfolded measurements, is kept in m_expanded by measurement
 * id.
 */
#include "tracking/ui/CoatingMeasurementsDialog.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "store/AppStore.h"
#include "tracking/CoatingThickness.h"
#include "tracking/ui/CoatingThicknessForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* measurementTextLine(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    // Without this a QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CoatingMeasurementsDialog::CoatingMeasurementsDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("coating-measurements-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Pomiar grubości powłoki"), 650);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    m_heading = measurementTextLine(QString(), QStringLiteral("measurements-heading"), body);
    m_heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(m_heading);
    m_cards = new QWidget(body);
    m_cardColumn = new QVBoxLayout(m_cards);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(8);
    column->addWidget(m_cards);
    column->addStretch(1);

    m_add = frame->addButton(QStringLiteral("measurements-add"), QStringLiteral("Dodaj pomiar"));
    m_add->setIcon(appIcon(QStringLiteral("add"), colors::primary));
    frame->addClose(QStringLiteral("measurements-close"));
    connect(m_add, &QPushButton::clicked, this, [this] { startDetached(addMeasurement(), this); });
    connect(&m_store, &AppStore::changed, this, &CoatingMeasurementsDialog::render);
    render();
}

// Needs the right to edit orders, and for an internal order also the one for internal production;
// the owner passes both tests.
bool CoatingMeasurementsDialog::mayWrite() const
{
    const bool owner = m_store.isOwner();
    if (!owner && !m_store.data().canEditOrders)
        return false;
    return !m_order.isInternal || owner || m_store.data().canManageInternalProduction;
}

void CoatingMeasurementsDialog::render()
{
    // An order gone from the store keeps its last known copy on show, but m_held turns false and
    // the add button is hidden.
    const std::optional<Order> current = m_store.orderById(m_order.id);
    m_held = current.has_value();
    if (current)
        m_order = *current;
    m_heading->setText(m_order.number + QStringLiteral(" • ") + m_order.itemName);

    // takeAt() hands the item over to the caller and gives null once the layout is empty, which
    // ends the loop; deleting the item does not delete its widget.
    while (QLayoutItem* item = m_cardColumn->takeAt(0)) {
        // Out of the dialog at once, so the new cards are the only ones found by name; deleted later because a
        // card's toggle may be what is being handled now.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const QList<CoatingMeasurement>& measurements = m_order.coatingMeasurements;
    if (measurements.isEmpty())
        m_cardColumn->addWidget(measurementTextLine(QStringLiteral("Brak zapisanych pomiarów."),
                                                    QStringLiteral("measurements-empty"), m_cards));
    // The index names the widgets, 0 for the first card, while the unfolded state goes by id, so
    // it follows its measurement when positions shift.
    for (qsizetype i = 0; i < measurements.size(); ++i) {
        const CoatingMeasurement& measurement = measurements.at(i);
        const CoatingMeasurementText text = describeCoatingMeasurement(measurement);
        auto* card = new QFrame(m_cards);
        card->setObjectName(QStringLiteral("measurement-card-%1").arg(i));
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(12, 8, 8, 8);
        cardColumn->setSpacing(4);
        auto* head = new QHBoxLayout;
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        QLabel* title = measurementTextLine(text.title, QStringLiteral("measurement-title-%1").arg(i), card);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        titles->addWidget(title);
        QLabel* subtitle = measurementTextLine(text.subtitle, QStringLiteral("measurement-subtitle-%1").arg(i), card);
        subtitle->setProperty("textRole", QStringLiteral("secondary"));
        titles->addWidget(subtitle);
        head->addLayout(titles, 1);
        auto* toggle = new QToolButton(card);
        toggle->setObjectName(QStringLiteral("measurement-toggle-%1").arg(i));
        toggle->setIcon(appIcon(QStringLiteral("expand"), colors::primary));
        toggle->setAutoRaise(true);
        toggle->setCheckable(true);
        const bool expanded = m_expanded.contains(measurement.id);
        // Set before toggled is connected, so restoring the state doesn't run the handler.
        toggle->setChecked(expanded);
        toggle->setToolTip(expanded ? QStringLiteral("Zwiń") : QStringLiteral("Rozwiń"));
        head->addWidget(toggle, 0, Qt::AlignTop);
        cardColumn->addLayout(head);
        QLabel* details = measurementTextLine(text.details.join(QLatin1Char('\n')),
                                              QStringLiteral("measurement-details-%1").arg(i), card);
        details->setVisible(expanded);
        cardColumn->addWidget(details);
        // A copy for the handler, since the measurement reference can't be relied on once render()
        // replaces m_order.
        const QString id = measurement.id;
        // details and toggle belong to the same card and are deleted with it, and the connection
        // ends with the toggle, so the handler doesn't outlive the widgets it captures.
        connect(toggle, &QToolButton::toggled, this, [this, id, details, toggle](bool on) {
            if (on)
                m_expanded.insert(id);
            else
                m_expanded.remove(id);
            details->setVisible(on);
            toggle->setToolTip(on ? QStringLiteral("Zwiń") : QStringLiteral("Rozwiń"));
        });
        m_cardColumn->addWidget(card);
    }
    // At the limit the button stays visible but disabled; without the right or the order it is
    // hidden.
    m_add->setVisible(m_held && mayWrite());
    m_add->setEnabled(measurements.size() < maxMeasurementsPerOrder);
}

QCoro::Task<void> CoatingMeasurementsDialog::addMeasurement()
{
    // Repeats the button's conditions, so they hold however this is called and not just after a
    // click.
    if (!m_held || !mayWrite() || m_order.coatingMeasurements.size() >= maxMeasurementsPerOrder)
        co_return;
    // The form's outcome isn't read here: the cards are redrawn through AppStore::changed.
    QCoro::Task<void> form = openUntilClosed(new CoatingThicknessForm(m_store, m_order, this));
    co_await std::move(form);
}

// Not a coroutine itself: the dialog is created at the call, and the task is handed on for the
// caller to await.
QCoro::Task<void> showOrderCoatingMeasurements(QWidget* parent, AppStore& store, Order order)
{
    return openUntilClosed(new CoatingMeasurementsDialog(store, std::move(order), parent));
}

} // namespace tinctoria
