/*
 * Builds the form for one order element, checks its texts as the user types and hands the finished
 * element back through a coroutine. Each edit copies the field texts into m_input, and the error
 * lines are filled from that object. Saving marks the input as submitted, refreshes the errors and
 * closes the dialog only when the input yields an element. showOrderItemDialog copies that element
 * out at the moment of acceptance, waits for the dialog to finish and then deletes it.
 */
#include "orders/ui/OrderItemDialog.h"

#include "orders/ui/blocks/IntakeWidgets.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <memory>

namespace tinctoria {

// Members are initialised in the order the header declares them, so m_edited must stay declared
// before m_input: from() reads the element that was just moved into m_edited, not the emptied
// parameter.
OrderItemDialog::OrderItemDialog(bool pricedPerPiece, bool areaShown, std::optional<OrderItem> edited, QWidget* parent)
    : QDialog(parent)
    , m_edited(std::move(edited))
    , m_input(OrderItemInput::from(m_edited))
{
    setObjectName(QStringLiteral("order-item-dialog"));
    const QString title = m_edited ? QStringLiteral("Edytuj pozycję") : QStringLiteral("Dodaj pozycję");
    auto* frame = new DialogFrame(this, title, 360);
    QVBoxLayout* column = frame->bodyLayout();

    column->addWidget(fieldCaption(QStringLiteral("Nazwa pozycji *"), this));
    m_name = new QLineEdit(m_input.name, this);
    m_name->setObjectName(QStringLiteral("intake-item-name"));
    m_name->setPlaceholderText(QStringLiteral("np. furtka, przęsło, felgi"));
    column->addWidget(m_name);
    m_nameError = fieldErrorLine(QStringLiteral("intake-item-name-error"), this);
    column->addWidget(m_nameError);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Liczba sztuk *"), this));
    m_quantity = new QLineEdit(m_input.quantity, this);
    m_quantity->setObjectName(QStringLiteral("intake-item-quantity"));
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_quantity);
    m_quantityError = fieldErrorLine(QStringLiteral("intake-item-quantity-error"), this);
    column->addWidget(m_quantityError);

    // When the area is not shown, m_area and m_areaError keep their null defaults, and later code
    // tests them before use.
    if (areaShown) {
        column->addSpacing(6);
        column->addWidget(fieldCaption(QStringLiteral("Powierzchnia pozycji łącznie m²"), this));
        m_area = new QLineEdit(m_input.area, this);
        m_area->setObjectName(QStringLiteral("intake-item-area"));
        m_area->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(m_area);
        auto* help = new QLabel(
            pricedPerPiece ? QStringLiteral("Opcjonalnie: do planowania zużycia farby. Cena będzie za sztukę.")
                           : QStringLiteral("Łącznie dla wszystkich sztuk tej pozycji. Możesz uzupełnić później."),
            this);
        help->setObjectName(QStringLiteral("intake-item-area-help"));
        help->setProperty("textRole", QStringLiteral("secondary"));
        help->setWordWrap(true);
        column->addWidget(help);
        m_areaError = fieldErrorLine(QStringLiteral("intake-item-area-error"), this);
        column->addWidget(m_areaError);
    }

    column->addStretch(1);
    frame->addCancel(QStringLiteral("intake-item-cancel"));
    QPushButton* save =
        frame->addMainAction(QStringLiteral("intake-item-save"),
                             m_edited ? QStringLiteral("Zapisz pozycję") : QStringLiteral("Dodaj pozycję"));
    connect(save, &QPushButton::clicked, this, &OrderItemDialog::submit);

    // m_area may be null in this list, hence the test. textEdited reports typing but not text set
    // by code, so the prefilled values cause no error pass when the dialog opens.
    for (QLineEdit* field : {m_name, m_quantity, m_area}) {
        if (field)
            connect(field, &QLineEdit::textEdited, this, &OrderItemDialog::updateErrors);
    }
    m_name->setFocus();
}

// Works as both the slot for each edit and the first half of submit(): the texts go into m_input
// first, because the error getters judge that object and not the widgets.
void OrderItemDialog::updateErrors()
{
    m_input.name = m_name->text();
    m_input.quantity = m_quantity->text();
    // Without the area field the element keeps the area it came with.
    if (m_area)
        m_input.area = m_area->text();
    intake::setErrorLine(m_nameError, m_input.nameError());
    intake::setErrorLine(m_quantityError, m_input.quantityError());
    if (m_areaError)
        intake::setErrorLine(m_areaError, m_input.areaError());
}

void OrderItemDialog::submit()
{
    // Set before updateErrors(), so the error getters already see a submitted input. It is not
    // reset, so later edits are checked in that state too.
    m_input.submitted = true;
    updateErrors();
    // Assigned again on each attempt. Without a result the dialog stays open with its error lines,
    // and the user can correct the fields and save again.
    m_result = m_input.result(m_edited);
    if (m_result)
        accept();
}

QCoro::Task<std::optional<OrderItem>> showOrderItemDialog(QWidget* parent, bool pricedPerPiece, bool areaShown,
                                                          std::optional<OrderItem> edited)
{
    // The parent owns the dialog and may delete it while this coroutine waits. The QPointer then
    // turns null, which the test after the wait relies on.
    QPointer<OrderItemDialog> dialog = new OrderItemDialog(pricedPerPiece, areaShown, std::move(edited), parent);
    dialog->setWindowModality(Qt::WindowModal);
    // Taken when it is accepted, so the answer survives the dialog's deletion on close.
    auto accepted = std::make_shared<std::optional<OrderItem>>();
    // The lambda and the coroutine share the holder, so the value outlives the dialog. Through the
    // OrderItemDialog pointer, result() is the class's own getter, which hides the integer
    // result() of QDialog.
    QObject::connect(dialog.data(), &QDialog::accepted, dialog.data(),
                     [accepted, source = dialog.data()] { *accepted = source->result(); });
    dialog->open();
    // Deleted only once the wait is over: the signal reaches the waiting side queued, and a dialog deleted on close
    // would take that delivery with it.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (dialog)
        dialog->deleteLater();
    // After a cancel the accepted signal was not sent, so the holder is still empty and the caller
    // gets no element.
    std::optional<OrderItem> result = *accepted;
    co_return result;
}

} // namespace tinctoria
