/*
 * Lets the user put together an order filter and gives it back only when it is applied. m_state
 * holds the filter being edited, and the widgets merely mirror it: a handler writes one choice
 * into m_state and calls render(), which sets every control from it again. render() blocks the
 * combo boxes' signals while doing so, or each redraw would set off the handlers anew. The caller
 * awaits showOrderFilterSheet, which yields the applied filter, or nothing if the sheet was closed
 * another way.
 */
#include "tracking/ui/OrderFilterSheet.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "shell/ui/DialogFrame.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoroSignal>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace tinctoria {

namespace {

constexpr int sheetWidth = 580;
// Compared with the width inside the scroll area, not with that of the sheet; see resizeEvent.
constexpr int sideBySideWidth = 620;

// The value is stored as an int, which findData can compare; the handlers in connectChoices cast
// it back to the same enum.
template<typename E>
void addEnumChoice(QComboBox* box, const QString& label, E value)
{
    box->addItem(label, int(value));
}

// Shows the entry holding this data without telling the handlers. Invalid data means no condition
// and selects entry 0, the "all" entry of the lists that hold texts. Data that is not in the list
// shows entry 0 too, where findData's -1 would leave the box blank.
void selectData(QComboBox* box, const QVariant& data)
{
    const QSignalBlocker blocker(box);
    const int index = data.isValid() ? box->findData(data) : 0;
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// Together with optionalText this maps "no condition" to an invalid QVariant and back, which is
// also what an item added without data returns.
QVariant optionalData(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

std::optional<QString> optionalText(const QVariant& data)
{
    return data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt;
}

} // namespace

// m_state gets the filter to start from, and the closing render() shows it. Each control must
// exist by then, except the payment box, which is made only when payments are shown; later code
// tests m_payment before using it.
OrderFilterSheet::OrderFilterSheet(const OrderListFilter& filter, const QMap<QString, QString>& customers,
                                   const QStringList& acceptedByNames, bool paymentShown, QWidget* parent)
    : QDialog(parent)
    , m_state(filter, customers, acceptedByNames, paymentShown)
{
    setObjectName(QStringLiteral("orderFilterSheet"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Własne filtry"), sheetWidth);
    frame->setHeightShare(0.85);
    QVBoxLayout* layout = frame->bodyLayout();
    auto* intro = new QLabel(
        QStringLiteral("Połącz wybrane warunki. Wyszukiwanie, etap i kolor z listy zleceń pozostaną aktywne."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_customer = addChoice(layout, QStringLiteral("Klient"), QStringLiteral("filterSheetCustomer"));
    m_kind = addChoice(layout, QStringLiteral("Rodzaj zlecenia"), QStringLiteral("filterSheetKind"));
    if (paymentShown)
        m_payment = addChoice(layout, QStringLiteral("Płatność"), QStringLiteral("filterSheetPayment"));
    m_acceptedBy = addChoice(layout, QStringLiteral("Przyjął zlecenie"), QStringLiteral("filterSheetAcceptedBy"));

    auto* rangeHeading = new QLabel(QStringLiteral("Własny zakres dat"));
    rangeHeading->setObjectName(QStringLiteral("filterSheetRangeHeading"));
    QFont headingFont = rangeHeading->font();
    headingFont.setBold(true);
    rangeHeading->setFont(headingFont);
    layout->addWidget(rangeHeading);
    m_rangeField = addChoice(layout, QStringLiteral("Filtruj według"), QStringLiteral("filterSheetRangeField"));

    m_dateRow = new QBoxLayout(QBoxLayout::TopToBottom);
    // makeDateBound sets the button and clear members through its reference parameters, so
    // render() can reach them later.
    m_dateRow->addWidget(makeDateBound(RangeBound::from, m_fromButton, m_clearFrom));
    m_dateRow->addWidget(makeDateBound(RangeBound::to, m_toButton, m_clearTo));
    layout->addLayout(m_dateRow);

    m_rangeError = new QLabel(QStringLiteral("Data „do” nie może być wcześniejsza niż data „od”."));
    m_rangeError->setObjectName(QStringLiteral("filterSheetRangeError"));
    m_rangeError->setProperty("textRole", QStringLiteral("error"));
    m_rangeError->setWordWrap(true);
    layout->addWidget(m_rangeError);

    auto* note = new QLabel(QStringLiteral("Obie daty wchodzą do zakresu. Przy filtrowaniu terminu zlecenia bez "
                                           "terminu nie pojawią się w wynikach."));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch();

    m_scroll = frame->scrollArea();
    m_scroll->setObjectName(QStringLiteral("filterSheetScroll"));
    QPushButton* clear = frame->addButton(QStringLiteral("filterSheetClear"), QStringLiteral("Wyczyść własne"));
    frame->addCancel(QStringLiteral("filterSheetCancel"));
    m_apply = frame->addMainAction(QStringLiteral("filterSheetApply"), QStringLiteral("Zastosuj filtry"));

    // Filling comes before connecting. The first item added to an empty combo box moves its index
    // from -1 to 0 and emits currentIndexChanged, which would otherwise write to m_state and
    // redraw while the lists are half filled.
    fillChoices();
    connectChoices();
    // Changes only the state being edited; the sheet stays open, and the caller gets nothing until
    // the filter is applied.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_state.clearOwnConditions();
        render();
    });
    connect(m_apply, &QPushButton::clicked, this, [this] {
        // Asks the state again at the click, so the result does not rest on the button having been
        // disabled in time.
        if (!m_state.canApply())
            return;
        // Stored before accept(), because accept() emits finished, the signal on which
        // showOrderFilterSheet goes on to read the result.
        m_applied = m_state.filter();
        accept();
    });

    render();
}

// Adds a caption and an empty combo box to the layout, which hands both to the widget it belongs
// to. fillChoices gives the box its items afterwards.
QComboBox* OrderFilterSheet::addChoice(QBoxLayout* layout, const QString& label, const QString& objectName)
{
    auto* caption = new QLabel(label);
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    caption->setBuddy(box);
    // Long customer names are cut with an ellipsis instead of widening the sheet.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    box->view()->setTextElideMode(Qt::ElideRight);
    layout->addWidget(caption);
    layout->addWidget(box);
    return box;
}

// The first customer and the first person are added without data, and that is how "everyone" is
// told from a real choice. The enum lists carry a value on every entry, their "all" entries
// included.
void OrderFilterSheet::fillChoices()
{
    m_customer->addItem(QStringLiteral("Wszyscy klienci"));
    for (const CustomerChoice& choice : m_state.customerChoices())
        m_customer->addItem(choice.label, choice.key);

    addEnumChoice(m_kind, QStringLiteral("Wszystkie rodzaje"), OrderKindFilter::all);
    addEnumChoice(m_kind, QStringLiteral("Pozostałe zlecenia"), OrderKindFilter::general);
    addEnumChoice(m_kind, QStringLiteral("Renowacja felg"), OrderKindFilter::wheels);

    if (m_payment) {
        addEnumChoice(m_payment, QStringLiteral("Wszystkie płatności"), OrderPaymentFilter::all);
        addEnumChoice(m_payment, QStringLiteral("Bez wpłaty"), OrderPaymentFilter::unpaid);
        addEnumChoice(m_payment, QStringLiteral("Częściowo zapłacone"), OrderPaymentFilter::partial);
        addEnumChoice(m_payment, QStringLiteral("Zapłacone"), OrderPaymentFilter::paid);
    }

    m_acceptedBy->addItem(QStringLiteral("Wszystkie osoby"));
    for (const QString& name : m_state.acceptedByChoices())
        m_acceptedBy->addItem(name, name);

    addEnumChoice(m_rangeField, QStringLiteral("Data przyjęcia zlecenia"), OrderRangeDateField::received);
    addEnumChoice(m_rangeField, QStringLiteral("Termin realizacji"), OrderRangeDateField::deadline);
}

// Each handler stores its one choice and redraws everything, since a choice may also affect the
// error line and the apply button.
void OrderFilterSheet::connectChoices()
{
    connect(m_customer, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means nothing is selected. Its data would be invalid and would read as
        // "all customers", so it is ignored.
        if (index < 0)
            return;
        m_state.setCustomerKey(optionalText(m_customer->itemData(index)));
        render();
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_state.setKind(OrderKindFilter(m_kind->itemData(index).toInt()));
        render();
    });
    if (m_payment) {
        connect(m_payment, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index < 0)
                return;
            m_state.setPayment(OrderPaymentFilter(m_payment->itemData(index).toInt()));
            render();
        });
    }
    connect(m_acceptedBy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_state.setAcceptedBy(optionalText(m_acceptedBy->itemData(index)));
        render();
    });
    connect(m_rangeField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_state.setRangeField(OrderRangeDateField(m_rangeField->itemData(index).toInt()));
        render();
    });
}

// Makes the row for one end of the range: a button that shows the day and opens the picker, and a
// small one that removes it. The handlers capture the bound by value, so the same code serves both
// ends.
QWidget* OrderFilterSheet::makeDateBound(RangeBound bound, QPushButton*& button, QToolButton*& clear)
{
    const bool from = bound == RangeBound::from;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton;
    button->setObjectName(from ? QStringLiteral("filterSheetFrom") : QStringLiteral("filterSheetTo"));
    clear = new QToolButton;
    clear->setObjectName(from ? QStringLiteral("filterSheetClearFrom") : QStringLiteral("filterSheetClearTo"));
    clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    clear->setToolTip(from ? QStringLiteral("Usuń datę od") : QStringLiteral("Usuń datę do"));
    row->addWidget(button, 1);
    row->addWidget(clear);
    connect(button, &QPushButton::clicked, this, [this, bound] { startDetached(pickDate(bound), this); });
    connect(clear, &QToolButton::clicked, this, [this, bound] {
        // No value leaves this end of the range open.
        m_state.setBound(bound, std::nullopt);
        render();
    });
    return box;
}

// Asks for a day and stores it as the given bound. The sheet stays alive on its own terms while
// the picker is open, so nothing of it may be touched after the wait until it is known to be there
// still.
QCoro::Task<void> OrderFilterSheet::pickDate(RangeBound bound)
{
    QPointer<OrderFilterSheet> self(this);
    const QDate initial = m_state.pickerInitialDay(bound, Clock::nowLocal().toDateTime().date());
    const QString help = bound == RangeBound::from ? QStringLiteral("Data od") : QStringLiteral("Data do");
    QCoro::Task<std::optional<QDate>> picking =
        showDatePickerDialog(this, QDate(1900, 1, 1), initial, QDate(2200, 12, 31), help, QStringLiteral("Wybierz"),
                             QStringLiteral("Anuluj"));
    const std::optional<QDate> day = co_await std::move(picking);
    // Three ways to end without a change: the picker was cancelled, the sheet was destroyed, or it
    // was closed meanwhile. self has to be tested before isVisible() is called through it.
    if (!day || !self || !self->isVisible())
        co_return;
    // A day that turns the range round is stored all the same. With "from" at 10 May and "to" set
    // to 5 May, render() shows the range error rather than dropping the choice.
    m_state.setBound(bound, *day);
    render();
}

// Goes one way, from m_state to the widgets, and must follow every change of the state. Running it
// without a change does no harm.
void OrderFilterSheet::render()
{
    const OrderListFilter& filter = m_state.filter();
    selectData(m_customer, optionalData(filter.customerKey));
    selectData(m_kind, int(filter.kind));
    if (m_payment)
        selectData(m_payment, int(filter.payment));
    selectData(m_acceptedBy, optionalData(filter.acceptedBy));
    selectData(m_rangeField, int(filter.rangeField));

    m_fromButton->setText(m_state.boundLabel(RangeBound::from));
    m_toButton->setText(m_state.boundLabel(RangeBound::to));
    // The clear button shows only while its bound has a day to remove.
    m_clearFrom->setVisible(filter.from.has_value());
    m_clearTo->setVisible(filter.to.has_value());
    m_rangeError->setVisible(filter.hasInvertedRange());
    m_apply->setEnabled(m_state.canApply());
}

void OrderFilterSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The viewport is what the date row really has, after the sheet's margins and a vertical
    // scroll bar have taken their share.
    const int available = m_scroll->viewport()->width();
    // At 620 the two dates stand side by side; at 619 they are stacked.
    m_dateRow->setDirection(available >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The parameters are taken by value because a coroutine outlives the call that starts it, and
// references to the caller's temporaries could dangle after the first wait.
QCoro::Task<std::optional<OrderListFilter>> showOrderFilterSheet(QWidget* parent, OrderListFilter filter,
                                                                 QMap<QString, QString> customers,
                                                                 QStringList acceptedByNames, bool paymentShown)
{
    // The parent owns the sheet and may be destroyed while it is open; the QPointer then turns
    // null, which is tested after the wait.
    QPointer<OrderFilterSheet> sheet = new OrderFilterSheet(filter, customers, acceptedByNames, paymentShown, parent);
    // open() returns at once, unlike exec(), so no nested event loop runs and the waiting is left
    // to the coroutine.
    sheet->open();
    auto finished = qCoro(sheet.data(), &QDialog::finished);
    co_await finished;
    if (!sheet)
        co_return std::nullopt;
    // Copied out before the sheet is given up. deleteLater() is used because this may be running
    // inside the sheet's own finished signal.
    const std::optional<OrderListFilter> applied = sheet->appliedFilter();
    sheet->deleteLater();
    co_return applied;
}

} // namespace tinctoria
