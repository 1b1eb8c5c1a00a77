/*
 * Collects the supplier, quantity and notes for an order of one paint and closes with the channel
 * the user picked. Both action buttons lead to choose, which accepts the dialog only when the
 * quantity reads as positive. The dialog sends nothing itself: the answers stay in its getters,
 * and an empty choice means that it was cancelled or is still open.
 */
#include "stock/ui/SinglePaintOrderDialog.h"

#include "purchasing/SupplierOrderForm.h"
#include "purchasing/SupplierOrderMessage.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

SinglePaintOrderDialog::SinglePaintOrderDialog(const Powder& paint, const QList<PaintSupplier>& suppliers,
                                               const QString& supplierId, QWidget* parent)
    : QDialog(parent)
    , m_supplierId(supplierId)
{
    setObjectName(QStringLiteral("single-paint-order-dialog"));
    setModal(true);
    auto* frame = new DialogFrame(this, QStringLiteral("Zamów ") + paint.ralColor, 480);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    auto* heading = new QLabel(paint.name + QStringLiteral(" • ") + paint.finish, body);
    heading->setWordWrap(true);
    column->addWidget(heading);

    column->addWidget(new QLabel(QStringLiteral("Dostawca"), body));
    m_supplier = new QComboBox(body);
    m_supplier->setObjectName(QStringLiteral("single-order-supplier"));
    // Each entry carries the supplier's id as its data, so suppliers with equal names stay
    // distinct.
    for (const PaintSupplier& supplier : suppliers)
        m_supplier->addItem(supplier.name, supplier.id);
    m_supplier->setCurrentIndex(std::max(0, m_supplier->findData(supplierId)));
    column->addWidget(m_supplier);
    connect(m_supplier, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, which a combo box reports when nothing is selected, has no data and yields an
        // empty string; the last id is then kept.
        if (const QString id = m_supplier->itemData(index).toString(); !id.isEmpty())
            m_supplierId = id;
    });

    column->addWidget(new QLabel(QStringLiteral("Ilość"), body));
    auto* quantityRow = new QHBoxLayout;
    m_quantity = new QLineEdit(defaultOrderQuantityText, body);
    m_quantity->setObjectName(QStringLiteral("single-order-quantity"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantityRow->addWidget(m_quantity, 1);
    quantityRow->addWidget(new QLabel(QStringLiteral("kg"), body));
    column->addLayout(quantityRow);
    m_quantityError = new QLabel(QStringLiteral("Podaj prawidłową ilość większą od zera"), body);
    m_quantityError->setObjectName(QStringLiteral("single-order-quantity-error"));
    m_quantityError->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    // The message stays hidden until choose has run once, so an untouched form shows no error.
    m_quantityError->hide();
    column->addWidget(m_quantityError);

    column->addWidget(new QLabel(QStringLiteral("Uwagi do zamówienia"), body));
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("single-order-notes"));
    // Room for three lines of text plus 16 px: a line spacing of 18 gives a height of 70.
    m_notes->setFixedHeight(3 * m_notes->fontMetrics().lineSpacing() + 16);
    column->addWidget(m_notes);

    frame->addCancel(QStringLiteral("single-order-cancel"));
    QPushButton* sms = frame->addAction(QStringLiteral("single-order-sms"), QStringLiteral("Przygotuj SMS"));
    sms->setIcon(appIcon(QStringLiteral("sms"), colors::primary));
    QPushButton* email =
        frame->addMainAction(QStringLiteral("single-order-email"), QStringLiteral("Zamów przez e-mail"));
    email->setIcon(appIcon(QStringLiteral("mail"), Qt::white));
    connect(sms, &QPushButton::clicked, this, [this] { choose(QStringLiteral("sms")); });
    connect(email, &QPushButton::clicked, this, [this] { choose(QStringLiteral("email")); });
    // The "submitted" property is a flag set by choose. Before the first attempt a half-typed
    // number is not marked; after it the message appears and disappears with each edit.
    connect(m_quantity, &QLineEdit::textChanged, this, [this] {
        if (m_quantityError->property("submitted").toBool())
            m_quantityError->setVisible(!readPositiveQuantity(m_quantity->text()));
    });
}

// Returns the text as typed, not the parsed number. After an accepted choice it is known to have
// passed readPositiveQuantity.
QString SinglePaintOrderDialog::quantityText() const { return m_quantity->text(); }

QString SinglePaintOrderDialog::notes() const { return m_notes->toPlainText(); }

void SinglePaintOrderDialog::choose(const QString& channel)
{
    // Set before the check, so that a failed first attempt also switches on the live checking of
    // the quantity field.
    m_quantityError->setProperty("submitted", true);
    const bool valid = readPositiveQuantity(m_quantity->text()).has_value();
    m_quantityError->setVisible(!valid);
    if (!valid)
        return;
    // The choice has to be stored before accept, which emits the closing signals: a slot connected
    // to them may already ask for choice().
    m_choice = channel;
    accept();
}

} // namespace tinctoria
