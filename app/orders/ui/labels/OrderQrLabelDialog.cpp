/*
 * Shows one order's label data with its QR code and runs the output the user picks. The
 * constructor builds the widgets once; after that, changes go through m_state, which render copies
 * to the progress bar, the error line and the buttons. A click starts printOrderLabel, which sets
 * busy, awaits runLabelOutput and puts a failure's text back into m_state. The two free functions
 * at the end look up the data in the store, open the dialog and wait for it to finish before
 * deleting it.
 */
#include "orders/ui/labels/OrderQrLabelDialog.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "orders/labels/OrderLabelText.h"
#include "orders/labels/OrderQrPayload.h"
#include "orders/ui/labels/QrCodeView.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int labelColumnWidth = 360;
constexpr int previewSide = 210;
constexpr int previewPadding = 18;

QLabel* wrappedLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

} // namespace

OrderQrLabelDialog::OrderQrLabelDialog(Order order, QString companyId, std::optional<QString> customerName,
                                       LabelServices services, QWidget* parent)
    : QDialog(parent)
    , m_order(std::move(order))
    , m_companyId(std::move(companyId))
    , m_customerName(std::move(customerName))
    , m_services(services)
    , m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("order-qr-label-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Etykieta zlecenia"), labelColumnWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(10);

    auto* number = wrappedLabel(m_order.number, QStringLiteral("order-qr-label-number"), content);
    number->setProperty("textRole", QStringLiteral("headline"));
    column->addWidget(number);
    column->addWidget(
        wrappedLabel(orderLabelTextLines(m_order, m_customerName), QStringLiteral("order-qr-label-customer"), content));
    // A blank colour counts as missing, so a value of spaces alone shows the placeholder.
    // Otherwise the stored text is shown as it is, untrimmed.
    const QString ral = m_order.ralColor.trimmed().isEmpty() ? QStringLiteral("RAL: nie podano") : m_order.ralColor;
    column->addWidget(wrappedLabel(ral, QStringLiteral("order-qr-label-ral"), content));

    // An empty payload is the one sign that there is no code: a FormatError and an empty result
    // both lead to the error text instead of the QR view.
    QString payload;
    try {
        payload = buildOrderQrPayload(m_companyId, m_order.id);
    } catch (const FormatError&) {
        payload.clear();
    }
    if (payload.isEmpty()) {
        auto* missing = wrappedLabel(QStringLiteral("Nie można utworzyć kodu QR tego zlecenia."),
                                     QStringLiteral("order-qr-label-no-code"), content);
        missing->setProperty("textRole", QStringLiteral("error"));
        column->addWidget(missing);
    } else {
        // The square is 210 wide with a border of 18 on each side, which leaves 210 - 2 * 18 = 174
        // for the modules.
        column->addWidget(new QrCodeView(payload, previewSide, previewPadding, content), 0, Qt::AlignHCenter);
    }

    for (const QString& text :
         {QStringLiteral("Etykieta 40 × 30 mm. Kod nie zawiera danych klienta. Skanuj w Tinctoria: Zlecenia → "
                         "Skanuj QR."),
          QStringLiteral("Android + SUPVAN T50M: włącz Bluetooth i użyj przycisku drukowania przez Bluetooth. Na "
                         "pozostałych urządzeniach możesz przekazać PNG do aplikacji drukarki. Dla drukarek "
                         "systemowych ustaw 40 × 30 mm i skalę 100%."),
          QStringLiteral("Naklej na zawieszce lub opakowaniu. Zwykła etykieta termiczna nie jest przeznaczona do "
                         "pieca ani piaskowania.")}) {
        auto* hint = wrappedLabel(text, QString(), content);
        hint->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(hint);
    }

    m_progress->setObjectName(QStringLiteral("order-qr-label-progress"));
    // Created with the dialog as parent in the initialiser list, it moves here to the body whose
    // column lays it out.
    m_progress->setParent(content);
    // A range of 0 to 0 makes Qt show a moving bar without a percentage, as the outputs report no
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    column->addWidget(m_progress);
    column->addStretch(1);
    // Above the buttons, so a failure shows however far the label's notes are scrolled.
    m_message = frame->errorLine(QStringLiteral("order-qr-label-message"));

    // The four ways out for the label, at the left of the button row, wrap under each other on a narrow window.
    const std::pair<const char*, QString> rows[] = {
        {"order-qr-label-pdf", QStringLiteral("Udostępnij PDF")},
        {"order-qr-label-print", QStringLiteral("Drukuj")},
        {"order-qr-label-printer", QStringLiteral("Drukuj SUPVAN 40 × 30")},
        {"order-qr-label-png", QStringLiteral("Etykieta PNG")},
    };
    // Paired with rows by index, so both arrays must keep the same order and the loop bound their
    // length. Index 2, for example, joins the SUPVAN button to LabelOutput::labelPrinter.
    const LabelOutput kinds[] = {LabelOutput::pdf, LabelOutput::print, LabelOutput::labelPrinter, LabelOutput::png};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = frame->addButton(QString::fromLatin1(rows[i].first), rows[i].second);
        m_buttons.append(button);
        // The output is copied into the lambda, since kinds is gone once the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, output = kinds[i]] {
            QCoro::Task<void> running = printOrderLabel(output);
            startDetached(std::move(running), this);
        });
    }
    // The close button joins the same list, so render switches it off with the others while an
    // output runs.
    m_buttons.append(frame->addClose(QStringLiteral("order-qr-label-close")));
    // Must come last: render uses m_message and m_buttons, which are filled in only above.
    render();
}

void OrderQrLabelDialog::render()
{
    m_progress->setVisible(m_state.busy);
    m_message->setText(m_state.message.value_or(QString()));
    m_message->setVisible(m_state.message.has_value());
    for (QPushButton* button : std::as_const(m_buttons))
        button->setEnabled(!m_state.busy);
}

// Escape and the window's close button also arrive here through QDialog, so returning early keeps
// the dialog open until the running output ends.
void OrderQrLabelDialog::reject()
{
    if (m_state.busy)
        return;
    QDialog::reject();
}

QCoro::Task<void> OrderQrLabelDialog::printOrderLabel(LabelOutput output)
{
    if (m_state.busy)
        co_return;
    // Set before the first await, so a second click that arrives while this one is suspended stops
    // at the check above. The old message goes at the same time.
    m_state.busy = true;
    m_state.message.reset();
    render();
    QPointer<OrderQrLabelDialog> self = this;
    // Captures the guarded pointer rather than this, because the output may ask after the dialog
    // has been destroyed. A hidden dialog counts as closed too.
    auto stillOpen = [self] { return self && self->isVisible(); };
    // The dialog's rectangle in screen coordinates: placed at (100, 50) and sized 400 × 600, it
    // gives exactly those four numbers.
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    QCoro::Task<std::optional<LabelOutputFailure>> running =
        runLabelOutput(output, LabelOutputRequest{m_order, m_companyId, m_customerName, anchor}, m_services, stillOpen);
    const std::optional<LabelOutputFailure> failure = co_await std::move(running);
    // The dialog may have been destroyed during the await, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (failure) {
        // The notice is laid on the parent when there is one, and is left out if the dialog is no
        // longer visible; the message is stored in either case.
        if (failure->notice && isVisible())
            showSnackBar(parentWidget() ? parentWidget() : this, *failure->notice);
        m_state.message = failure->message;
    }
    m_state.busy = false;
    render();
}

QCoro::Task<void> showOrderQrLabelDialog(QWidget* parent, AppStore& store, Order order, LabelServices services)
{
    const std::optional<QString> companyId = store.data().companyId;
    if (!companyId)
        co_return;
    // Stays empty when the store finds no customer. The lookup has to come before the order is
    // moved into the dialog below.
    std::optional<QString> customerName;
    if (const std::optional<Customer> customer = store.customerForOrder(order))
        customerName = customer->name;
    QPointer<OrderQrLabelDialog> dialog =
        new OrderQrLabelDialog(std::move(order), *companyId, std::move(customerName), services, parent);
    dialog->setWindowModality(Qt::ApplicationModal);
    // open returns at once, unlike exec, so the wait is done by the coroutine and no nested event
    // loop runs.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<void> showOrderQrLabelDialogById(QWidget* parent, AppStore& store, QString orderId, LabelServices services)
{
    std::optional<Order> order = store.orderById(orderId);
    if (!order)
        co_return;
    QCoro::Task<void> showing = showOrderQrLabelDialog(parent, store, std::move(*order), services);
    co_await std::move(showing);
}

} // namespace tinctoria
