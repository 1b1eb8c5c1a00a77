/*
 * Builds one ledger line as either a table row or a card, along with the heading that stands over
 * the table rows. The constructor picks the form once and lays out empty labels and buttons;
 * setRow then fills them and can be called again with another row. The last row given is kept in
 * m_row, and the open, settle and select signals send its entry, so the widget itself changes
 * nothing in the ledger. The heading and the wide form take their widths from LedgerColumns and
 * must keep the same order, margins and spacing to line up.
 */
#include "register/ui/ledger/LedgerRowWidget.h"

#include "shell/BrandColors.h"
#include "shell/ui/ModuleIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace tinctoria {

namespace {

// Grey leaves the switch and shares the final return, which also catches a value outside the four
// cases. With no default label, a compiler can still warn when a new colour is added and not
// handled.
QColor chipColour(SettlementColour colour)
{
    switch (colour) {
    case SettlementColour::Green:
        return QColor(0x15, 0x80, 0x3D);
    case SettlementColour::Amber:
        return QColor(0xB4, 0x53, 0x09);
    case SettlementColour::Red:
        return QColor(0xB9, 0x1C, 0x1C);
    case SettlementColour::Grey:
        break;
    }
    return QColor(0x6B, 0x72, 0x80);
}

QLabel* cell(QWidget* parent, const QString& name = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setAlignment(alignment);
    return label;
}

// The 24 pixel icon sits in a button of at least 36, which leaves about 6 pixels on each side to
// press. Two of them with the gap of 4 need 76 pixels and fit the 96 of the actions column.
QToolButton* iconButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(moduleButtonIcon(icon, 24, parent));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setMinimumSize(36, 36);
    return button;
}

} // namespace

// The margins of 10 and 6 and the spacing of 8 repeat those of the wide row's layout. Change them
// in both places or the titles drift away from their columns.
QWidget* ledgerTableHeading(QWidget* parent)
{
    auto* heading = new QFrame(parent);
    heading->setObjectName(QStringLiteral("ledger-table-heading"));
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    // Each entry is title, width and whether the column holds amounts, which are aligned right
    // like the figures below them.
    const QList<std::tuple<QString, int, bool>> columns{
        {QStringLiteral("Dokument / kontrahent"), LedgerColumns::document, false},
        {QStringLiteral("Rodzaj"), LedgerColumns::kind, false},
        {QStringLiteral("Termin"), LedgerColumns::due, false},
        {QStringLiteral("Brutto"), LedgerColumns::amount, true},
        {QStringLiteral("Rozliczono"), LedgerColumns::amount, true},
        {QStringLiteral("Pozostało"), LedgerColumns::amount, true},
        {QStringLiteral("Działania"), LedgerColumns::actions, false}};
    for (const auto& [title, width, numeric] : columns) {
        QLabel* label = cell(heading, {}, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        label->setText(title);
        label->setProperty("textRole", QStringLiteral("fieldLabel"));
        // The first column is found by its title and is the only one that stretches; the others
        // are fixed. A new wording has to be changed in the list and in both comparisons, or the
        // column turns fixed while the row's document cell still grows.
        if (title == u"Dokument / kontrahent")
            label->setMinimumWidth(width);
        else
            label->setFixedWidth(width);
        row->addWidget(label, title == u"Dokument / kontrahent" ? 1 : 0);
    }
    return heading;
}

void styleLedgerChip(QLabel* chip, const SettlementDueState& due)
{
    const QColor colour = chipColour(due.colour);
    chip->setText(due.statusText);
    // The same colour serves as text and, at an alpha of 26 out of 255, as a tint of roughly a
    // tenth behind it. Green gives #15803d on rgba(21, 128, 61, 26).
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 26); border-radius: 5px; "
                                       "padding: 2px 7px; font-size: 12px; font-weight: bold; }")
                            .arg(colour.name())
                            .arg(colour.red())
                            .arg(colour.green())
                            .arg(colour.blue()));
}

// Some members exist in one form only: m_gross and m_settled in the table row, m_icon and m_note
// in the card. They stay null in the other, so code that touches them has to branch on m_wide as
// setRow does.
LedgerRowWidget::LedgerRowWidget(bool wide, QWidget* parent)
    : QFrame(parent)
    , m_wide(wide)
{
    // Needed for the Window colour that setRow puts in the palette to be painted behind the row.
    setAutoFillBackground(true);
    m_number = cell(this);
    QFont semiBold = m_number->font();
    semiBold.setWeight(QFont::DemiBold);
    m_number->setFont(semiBold);
    m_party = cell(this);
    m_party->setWordWrap(true);
    m_kind = cell(this);
    m_dueDate = cell(this);
    m_chip = cell(this);
    m_chip->setObjectName(QStringLiteral("ledger-chip"));
    // Maximum keeps the chip from growing past its text, so the tinted background does not run
    // across the whole cell.
    m_chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_remaining = cell(this, {}, wide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    m_remaining->setObjectName(QStringLiteral("ledger-remaining"));
    if (wide) {
        m_gross = cell(this, {}, Qt::AlignRight | Qt::AlignVCenter);
        m_settled = cell(this, {}, Qt::AlignRight | Qt::AlignVCenter);
        m_open = iconButton(QStringLiteral("search"), this);
        m_settle = iconButton(QStringLiteral("wallet"), this);
        m_open->setToolTip(QStringLiteral("Otwórz dokument i historię"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        auto* documentBox = new QVBoxLayout;
        documentBox->setSpacing(2);
        documentBox->addWidget(m_number);
        documentBox->addWidget(m_party);
        auto* documentCell = new QWidget(this);
        documentCell->setLayout(documentBox);
        documentBox->setContentsMargins(0, 0, 0, 0);
        // A minimum width with stretch 1 mirrors the heading's first column, so both take up the
        // spare width alike.
        documentCell->setMinimumWidth(LedgerColumns::document);
        row->addWidget(documentCell, 1);
        m_kind->setFixedWidth(LedgerColumns::kind);
        row->addWidget(m_kind);
        auto* dueCell = new QWidget(this);
        dueCell->setFixedWidth(LedgerColumns::due);
        auto* dueBox = new QVBoxLayout(dueCell);
        dueBox->setContentsMargins(0, 0, 0, 0);
        dueBox->setSpacing(2);
        dueBox->addWidget(m_dueDate);
        dueBox->addWidget(m_chip, 0, Qt::AlignLeft);
        row->addWidget(dueCell);
        // The order follows the heading: gross, settled, remaining.
        for (QLabel* amount : {m_gross, m_settled, m_remaining}) {
            amount->setFixedWidth(LedgerColumns::amount);
            row->addWidget(amount);
        }
        auto* actionCell = new QWidget(this);
        actionCell->setFixedWidth(LedgerColumns::actions);
        auto* actionBox = new QHBoxLayout(actionCell);
        actionBox->setContentsMargins(0, 0, 0, 0);
        actionBox->setSpacing(4);
        actionBox->addWidget(m_open);
        actionBox->addWidget(m_settle);
        actionBox->addStretch();
        row->addWidget(actionCell);
    } else {
        setProperty("card", true);
        m_icon = new ModuleIcon(QStringLiteral("document"), 28, true, this);
        m_note = cell(this);
        m_note->setWordWrap(true);
        m_note->setProperty("textRole", QStringLiteral("secondary"));
        m_party->setFont(semiBold);
        m_open = new QPushButton(QStringLiteral("Otwórz / historia"), this);
        m_settle = new QPushButton(QStringLiteral("Rozlicz"), this);
        m_settle->setProperty("variant", QStringLiteral("filled"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(m_icon, 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(m_number);
        names->addWidget(m_party);
        top->addLayout(names, 1);
        column->addLayout(top);
        column->addWidget(m_remaining);
        column->addWidget(m_dueDate);
        column->addWidget(m_chip, 0, Qt::AlignLeft);
        column->addWidget(m_note);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(m_open);
        buttons->addWidget(m_settle);
        buttons->addStretch();
        column->addLayout(buttons);
    }
    // The entry is read from m_row at the moment of the click, so a widget refilled by setRow
    // reports the row it shows now. Both kinds of button share QAbstractButton, so one pair of
    // connections serves both forms.
    connect(m_open, &QAbstractButton::clicked, this, [this] { Q_EMIT openRequested(m_row.entry); });
    connect(m_settle, &QAbstractButton::clicked, this, [this] { Q_EMIT settleRequested(m_row.entry); });
}

// Writes every text, state and colour of its form on each call, so nothing of the previous row is
// left when the widget is reused. The selected and alternate flags matter only to the table row.
void LedgerRowWidget::setRow(const LedgerRow& row, bool busy, bool selected, bool alternate)
{
    m_row = row;
    const SettlementEntry& entry = row.entry;
    const SettlementDueState& due = row.due;
    // The prefix keeps a purchase and a sale with the same documentId apart: id 42 gives
    // ledger-row-p-42 for one and ledger-row-s-42 for the other.
    const QString key = (entry.isPurchase ? QStringLiteral("p-") : QStringLiteral("s-")) + entry.documentId;
    setObjectName(QStringLiteral("ledger-row-") + key);
    m_open->setObjectName(QStringLiteral("ledger-open-") + key);
    m_settle->setObjectName(QStringLiteral("ledger-settle-") + key);
    m_number->setText(entry.number);
    const QString party = entry.partyName;
    m_party->setText(party);
    m_party->setToolTip(party);
    // Settling is refused while busy, once settled, and for an entry that needs review. Opening is
    // held back only by busy, so a doubtful document can still be looked at.
    const bool canSettle = !busy && !due.isSettled && !entry.needsReview;
    m_open->setEnabled(!busy);
    m_settle->setEnabled(canSettle);
    styleLedgerChip(m_chip, due);
    // The amount loses its sign here; the direction label in front of it tells which way the money
    // goes.
    const QString remaining =
        due.directionLabel + QStringLiteral(": ") + formatLedgerAmount(entry.remaining.abs(), entry.currency);
    if (m_wide) {
        // Two lines at most for the name.
        m_party->setMaximumHeight(m_party->fontMetrics().lineSpacing() * 2 + 2);
        m_kind->setText((entry.isPurchase ? QStringLiteral("Zakup") : QStringLiteral("Sprzedaż")) + QLatin1Char('\n')
                        + due.directionLabel);
        // The table row has no note label, so the note is reachable only as this tooltip.
        m_kind->setToolTip(entry.note);
        m_dueDate->setText(entry.dueDate.value_or(QStringLiteral("Brak terminu")));
        m_gross->setText(formatLedgerAmount(entry.gross, entry.currency));
        m_settled->setText(formatLedgerAmount(entry.settled, entry.currency));
        m_remaining->setText(formatLedgerAmount(entry.remaining.abs(), entry.currency));
        // Explains a settle button disabled by a pending review; the other reasons keep the usual
        // text.
        m_settle->setToolTip(entry.needsReview ? QStringLiteral("Najpierw sprawdź źródłowy dokument")
                                               : QStringLiteral("Dodaj płatność / rozliczenie"));
        QPalette shade = palette();
        // Selection wins over the alternate shade, and white is set explicitly so that a reused
        // row loses its earlier colour.
        shade.setColor(QPalette::Window, selected    ? QColor(0xE3, 0xEE, 0xFD)
                                         : alternate ? QColor(0xF5, 0xF6, 0xF8)
                                                     : QColor(Qt::white));
        setPalette(shade);
    } else {
        m_icon->setKey(entry.isPurchase ? QStringLiteral("purchase") : QStringLiteral("document"));
        m_remaining->setText(remaining);
        m_dueDate->setText(QStringLiteral("Termin: ") + entry.dueDate.value_or(QStringLiteral("nieustalony")));
        m_note->setText(entry.note);
        // The card shows the note only for an entry that needs review and has one.
        m_note->setVisible(entry.needsReview && !entry.note.isEmpty());
    }
}

// Plain labels ignore mouse presses, so a press on the row's text arrives here too, while an
// enabled button keeps its own and does not select the row.
void LedgerRowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT selectRequested(m_row.entry);
    QFrame::mousePressEvent(event);
}

} // namespace tinctoria
