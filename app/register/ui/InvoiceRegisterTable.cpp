/*
 * Sizes the register table's columns and turns clicks and keys into changes of the shared
 * InvoiceRegisterState. The selection is not kept in Qt's selection model: a click or an arrow key
 * ends in selectRow, which passes the row's document id to the state, and the delegate reads that
 * id back when it paints. Column widths are worked out from the model's rows by two static
 * functions and applied on construction, after a model reset and on each resize. Keyboard moves
 * also slide the vertical scroll bar, with one animation that is reused for every move.
 */
#include "register/ui/InvoiceRegisterTable.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/InvoiceRegisterState.h"
#include "register/RegisterTableKeys.h"
#include "register/ui/InvoiceTableDelegate.h"
#include "register/ui/InvoiceTableHeader.h"
#include "register/ui/RegisterPainting.h"
#include "store/AppStore.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

namespace tinctoria {

namespace {

// Indexed by the model's column numbers, so the order here has to follow the Column enum. The
// defaults add up to 1033 px.
constexpr int defaultWidths[InvoiceRegisterListModel::columns] = {150, 145, 94, 118, 88, 88, 98, 132, 120};
// The delegate pads a cell by 8 px on each side, so 16 of these 24 px are padding and 8 are slack
// beside the text.
constexpr int amountMargin = 24;
// The narrowest the buyer's column gets to keep the table inside its area: two lines still hold a short name.
constexpr int buyerMinimum = 100;

qint64 amountOf(const RegisterRowFacts& facts, InvoiceRegisterListModel::Column column)
{
    if (column == InvoiceRegisterListModel::netColumn)
        return facts.amounts.net;
    if (column == InvoiceRegisterListModel::grossColumn)
        return facts.amounts.gross;
    return facts.amounts.toPay;
}

// The widest amount text of a column. Digits take one width in the application's fonts, so among the amounts of one
// currency the widest text is that of the largest or of the most negative amount: only those are measured, not
// every row's.
int widestAmount(const InvoiceRegisterListModel& model, InvoiceRegisterListModel::Column column,
                 const QFontMetrics& metrics)
{
    // Both start at 0, so a column of positive amounts also measures a zero, which does no harm to
    // the maximum.
    struct Extremes {
        qint64 largest = 0;
        qint64 smallest = 0;
    };
    QHash<QString, Extremes> byCurrency;
    bool unreadable = false;
    for (int row = 0; row < model.rowCount(); ++row) {
        const RegisterRowFacts& facts = model.facts(row);
        // An unreadable amount has no number to compare. It only makes sure that the dash measured
        // below fits.
        if (!facts.amounts.readable) {
            unreadable = true;
            continue;
        }
        const qint64 amount = amountOf(facts, column);
        Extremes& extremes = byCurrency[facts.currency];
        extremes.largest = std::max(extremes.largest, amount);
        extremes.smallest = std::min(extremes.smallest, amount);
    }
    // With no rows this stays 0, and the caller's default widths then win.
    int widest = unreadable ? metrics.horizontalAdvance(QStringLiteral("—")) : 0;
    for (auto it = byCurrency.constBegin(); it != byCurrency.constEnd(); ++it) {
        widest = std::max(widest, metrics.horizontalAdvance(formatMoney(it->largest, it.key())));
        widest = std::max(widest, metrics.horizontalAdvance(formatMoney(it->smallest, it.key())));
    }
    return widest;
}

} // namespace

InvoiceRegisterTable::InvoiceRegisterTable(InvoiceRegisterState& state, InvoiceRegisterListModel* model,
                                           QWidget* parent)
    : QTableView(parent)
    , m_state(state)
    , m_model(model)
    , m_heading(new InvoiceTableHeader(this))
    , m_scrolling(nullptr)
{
    setObjectName(QStringLiteral("invoice-register-table"));
    setHorizontalHeader(m_heading);
    setModel(model);
    setItemDelegate(new InvoiceTableDelegate(state, this));
    // Qt's own selection is off because the selected row comes from the state. With it on, there
    // would be two selections to keep in step.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setFocusPolicy(Qt::ClickFocus);
    // Per-pixel scrolling makes the bar's value a pixel offset. scrollRowIntoView relies on that
    // when it mixes the value with the viewport height and rowHeight, and the animation needs it
    // to glide instead of jumping by rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row must be exactly rowHeight high, since the scroll target is computed from that
    // constant and not from the real sections.
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    m_heading->setMinimumSectionSize(40);
    connect(m_heading, &QHeaderView::sectionClicked, this, [this](int column) { m_state.sortBy(column); });

    m_scrolling = new QPropertyAnimation(verticalScrollBar(), "value", this);
    m_scrolling->setDuration(100);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    // The curve leaves quickly and slows towards its end. The last point has to be (1, 1), where
    // an easing curve finishes.
    easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_scrolling->setEasingCurve(easeOut);
    // Connected after setModel, so the view and its heading have dealt with the reset before the
    // widths are set on their sections.
    connect(model, &QAbstractItemModel::modelReset, this, &InvoiceRegisterTable::applyColumnWidths);
    applyColumnWidths();
}

QList<int> InvoiceRegisterTable::naturalColumnWidths(const InvoiceRegisterListModel& model)
{
    QList<int> widths(std::begin(defaultWidths), std::end(defaultWidths));
    const QFontMetrics bold(registerPainting::font(14, QFont::Bold));
    for (const auto column : {InvoiceRegisterListModel::netColumn, InvoiceRegisterListModel::grossColumn,
                              InvoiceRegisterListModel::toPayColumn}) {
        // Measured in bold because the delegate may draw an amount of any of these three columns
        // in bold. A widest text of 70 px needs 94: a default of 88 grows to 94, while one of 98
        // stays.
        const int needed = widestAmount(model, column, bold) + amountMargin;
        widths[column] = std::max(widths[column], needed);
    }
    return widths;
}

QList<int> InvoiceRegisterTable::columnWidths(const InvoiceRegisterListModel& model, int availableWidth)
{
    QList<int> widths = naturalColumnWidths(model);
    const int sum = std::accumulate(widths.cbegin(), widths.cend(), 0);
    // The buyer takes the width left over, and gives up what the wider amounts need beyond the area before the
    // table has to scroll sideways.
    int& buyer = widths[InvoiceRegisterListModel::buyerColumn];
    // The sum includes the buyer's own width, so the columns fill the area exactly unless the
    // minimum steps in. With a sum of 1033, an area of 1200 gives the buyer 167 px more and one of
    // 1000 takes 33 away.
    buyer = std::max(buyerMinimum, buyer + availableWidth - sum);
    return widths;
}

void InvoiceRegisterTable::applyColumnWidths()
{
    // The viewport's width leaves out the vertical scroll bar. The sections are in Fixed mode,
    // which stops the user from dragging them but not resizeSection.
    const QList<int> widths = columnWidths(*m_model, viewport()->width());
    for (int column = 0; column < int(widths.size()); ++column)
        m_heading->resizeSection(column, widths.at(column));
}

void InvoiceRegisterTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void InvoiceRegisterTable::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_state.select(m_model->document(row).id);
}

void InvoiceRegisterTable::scrollRowIntoView(int row)
{
    QScrollBar* bar = verticalScrollBar();
    const int target = registerRowScrollTarget(row, bar->value(), viewport()->height(), bar->maximum(), rowHeight);
    if (target == bar->value())
        return;
    // A key pressed during a slide restarts it from where the bar is now, so the rows don't jump
    // back or skip ahead.
    m_scrolling->stop();
    m_scrolling->setStartValue(bar->value());
    m_scrolling->setEndValue(target);
    m_scrolling->start();
}

void InvoiceRegisterTable::keyPressEvent(QKeyEvent* event)
{
    const int count = m_model->rowCount();
    // An ignored key goes on to the parent widget. Auto-repeat is left out, so holding an arrow
    // moves one row, not many.
    if (event->isAutoRepeat() || count == 0 || m_state.acting() || m_state.loading() || !m_state.appStore().isOwner()) {
        event->ignore();
        return;
    }
    // -1 means that there is no current row. Enter then has nothing to open, while the moves are
    // still passed on to registerTableTarget.
    const int current = m_state.selectedId() ? m_model->rowOf(*m_state.selectedId()) : -1;
    std::optional<RegisterTableMove> move;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current < 0) {
            event->ignore();
            return;
        }
        startDetached(m_state.runCommand(QStringLiteral("view"), m_model->document(current)), this);
        event->accept();
        return;
    case Qt::Key_Down:
        move = RegisterTableMove::down;
        break;
    case Qt::Key_Up:
        move = RegisterTableMove::up;
        break;
    case Qt::Key_Home:
        move = RegisterTableMove::home;
        break;
    case Qt::Key_End:
        move = RegisterTableMove::end;
        break;
    default:
        event->ignore();
        return;
    }
    const std::optional<int> target = registerTableTarget(*move, current, count);
    if (target) {
        selectRow(*target);
        scrollRowIntoView(*target);
    }
    // Accepted even when there was no target, so that a move key at a standstill does not reach
    // the parent. The base class never sees keys here, which keeps its own cell navigation out.
    event->accept();
}

void InvoiceRegisterTable::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a left click on a row is handled here. Other buttons and clicks below the last row go
    // to the base class and leave the selected document as it is.
    if (event->button() == Qt::LeftButton && index.isValid()) {
        setFocus(Qt::MouseFocusReason);
        selectRow(index.row());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

} // namespace tinctoria
