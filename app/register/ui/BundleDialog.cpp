#include "register/ui/BundleDialog.h"

#include "base/Formatting.h"
#include "invoices/store/InvoiceBundle.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/FormField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

// The dialog keeps a reference to choice and writes to it on every click, so choice must outlive
// the dialog. The customers are needed only here, as their names and ids are put into the combo
// box.
BundleDialog::BundleDialog(BundleChoice& choice, const QList<Customer>& customers, QWidget* parent)
    : QDialog(parent)
    , m_choice(choice)
{
    setObjectName(QStringLiteral("bundle-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Jedna faktura do kilku zleceń"), 600);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* intro = new QLabel(QStringLiteral("Wybierz co najmniej dwa nieopłacone zlecenia jednego klienta. Wpłaty i "
                                            "zwroty będą rozdzielane proporcjonalnie do ich wartości, z zachowaniem "
                                            "każdego grosza."),
                             body);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addWidget(fieldCaption(QStringLiteral("Klient"), body));
    m_customer = new QComboBox(body);
    m_customer->setObjectName(QStringLiteral("bundle-customer"));
    m_customer->setAccessibleName(QStringLiteral("Klient"));
    m_customer->setMinimumHeight(40);
    m_customer->setPlaceholderText(QStringLiteral("Wybierz klienta"));
    m_customer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_customer->setMinimumContentsLength(20);
    for (const Customer& customer : customers)
        m_customer->addItem(customer.name, customer.id);
    // With no current item the combo box shows its placeholder, so the first customer does not
    // look chosen before the user has picked one.
    m_customer->setCurrentIndex(-1);
    // activated comes from the user's choice only, not from setCurrentIndex() above. The id
    // travels as the item's data, so customers with equal names stay distinct.
    connect(m_customer, &QComboBox::activated, this, [this](int index) {
        m_choice.chooseCustomer(m_customer->itemData(index).toString());
        renderOrders();
    });
    column->addWidget(m_customer);
    m_orders = new QWidget(body);
    m_orderRows = new QVBoxLayout(m_orders);
    m_orderRows->setContentsMargins(0, 0, 0, 0);
    m_orderRows->setSpacing(6);
    column->addWidget(m_orders);
    m_empty = new QLabel(QStringLiteral("Brak nieopłaconych zleceń bez faktury dla tego klienta."), body);
    m_empty->setObjectName(QStringLiteral("bundle-empty"));
    m_empty->setProperty("textRole", QStringLiteral("secondary"));
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    column->addStretch(1);
    frame->addCancel(QStringLiteral("bundle-cancel"));
    m_prepare = frame->addMainAction(QStringLiteral("bundle-prepare"), QStringLiteral("Przygotuj fakturę"));
    connect(m_prepare, &QPushButton::clicked, this, [this] {
        if (!m_choice.canPrepare())
            return;
        // The ids are stored before accept(), because the answer is read once the dialog has
        // closed. Closing it another way leaves m_answer empty.
        m_answer = m_choice.tickedIds();
        accept();
    });
    // Has to come last: renderOrders() uses m_orderRows and m_empty, and through render() also
    // m_prepare.
    renderOrders();
}

void BundleDialog::renderOrders()
{
    // Called from the customer choice only, never from a row of its own, so the rows can go at once.
    while (QLayoutItem* item = m_orderRows->takeAt(0)) {
        // takeAt() hands over the layout item, and deleting that item does not delete its widget,
        // so both are deleted here.
        delete item->widget();
        delete item;
    }
    const QList<Order> orders = m_choice.customerOrders();
    for (const Order& order : orders) {
        auto* row = new QCheckBox(order.number + QLatin1Char('\n') + order.itemName + QStringLiteral(" · ")
                                      + formatMoney(orderGrossMinorUnits(order)) + QStringLiteral(" brutto"),
                                  m_orders);
        row->setObjectName(QStringLiteral("bundle-order-") + order.id);
        // Set before toggled is connected, so showing a stored tick does not write it back to the
        // choice.
        row->setChecked(m_choice.isTicked(order.id));
        connect(row, &QCheckBox::toggled, this, [this, id = order.id](bool ticked) {
            m_choice.setTicked(id, ticked);
            render();
        });
        m_orderRows->addWidget(row);
    }
    // The notice needs a chosen customer; before that, an empty list says nothing about anyone's
    // orders.
    m_empty->setVisible(m_choice.customerId() && orders.isEmpty());
    render();
}

void BundleDialog::render() { m_prepare->setEnabled(m_choice.canPrepare()); }

QCoro::Task<std::optional<QStringList>> chooseBundleOrders(QWidget* parent, BundleChoice& choice,
                                                           QList<Customer> customers)
{
    QCoro::Task<std::optional<QStringList>> showing =
        dialogResult<std::optional<QStringList>>(QPointer<BundleDialog>(new BundleDialog(choice, customers, parent)),
                                                 [](BundleDialog& dialog) { return dialog.answer(); });
    co_return co_await std::move(showing);
}

} // namespace tinctoria
