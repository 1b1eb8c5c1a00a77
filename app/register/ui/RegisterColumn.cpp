/*
 * Builds one layout of the register from top to bottom and refreshes it in place. The constructor
 * creates the widgets once, for the desk or for the narrow list, and does not fill them, so the
 * count line stays blank until the first render(). render() takes the rows from its caller, while
 * the notice, the error, the loading flag and the selected id come from the shared state, so the
 * rows passed in should match the state at that moment. Its main decision is which of three
 * stacked pages stands in the middle: busy, documents or empty.
 */
#include "register/ui/RegisterColumn.h"

#include "invoices/store/InvoiceStore.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/InvoiceTotalsPanel.h"
#include "register/ui/RegisterFilterBar.h"
#include "register/ui/RegisterSelectionBar.h"
#include "shell/ui/EmptyStateView.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The label starts hidden so that an empty line takes no room in the layout; render() shows it
// once there is text. The textRole property tells errors from notices.
QLabel* noticeLine(const QString& objectName, bool error, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("textRole", error ? QStringLiteral("error") : QStringLiteral("notice"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QWidget* busyIndicator(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("invoice-register-busy"));
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    auto* bar = new QProgressBar(box);
    // Equal minimum and maximum put a QProgressBar into its indeterminate mode, as the load
    // reports no progress here.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

QString RegisterColumn::countLine(int count, const QString& currency)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" dokument") : QStringLiteral(" dokumentów"))
           + QStringLiteral(" · ") + currency;
}

RegisterColumn::RegisterColumn(InvoiceRegisterState& state, bool desk, QWidget* documents, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_desk(desk)
    , m_documents(documents)
{
    setObjectName(desk ? QStringLiteral("invoice-register-column-desk") : QStringLiteral("invoice-register-column"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_filters = new RegisterFilterBar(state, desk, this);
    column->addWidget(m_filters);
    m_notice = noticeLine(QStringLiteral("invoice-register-notice"), false, this);
    column->addWidget(m_notice);
    m_error = noticeLine(QStringLiteral("invoice-register-error"), true, this);
    column->addWidget(m_error);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("invoice-register-count"));
    m_count->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_count);

    m_area = new QStackedWidget(this);
    m_busy = busyIndicator(m_area);
    m_area->addWidget(m_busy);
    // The documents widget is made by the caller; from here the stack is its Qt parent and deletes
    // it, so the caller must not delete it while the column lives.
    documents->setParent(m_area);
    m_area->addWidget(documents);
    if (desk) {
        auto* empty = new QLabel(QStringLiteral("Brak dokumentów w tym widoku."), m_area);
        empty->setObjectName(QStringLiteral("invoice-register-empty"));
        empty->setAlignment(Qt::AlignCenter);
        m_empty = empty;
    } else {
        auto* empty = new QWidget(m_area);
        empty->setObjectName(QStringLiteral("invoice-register-empty"));
        auto* emptyColumn = new QVBoxLayout(empty);
        emptyColumn->addStretch(1);
        emptyColumn->addWidget(
            new EmptyStateView(QStringLiteral("search"), QStringLiteral("Brak dokumentów w tym widoku."), empty));
        auto* clear = new QPushButton(QStringLiteral("Wyczyść filtry"), empty);
        clear->setObjectName(QStringLiteral("invoice-empty-clear-filters"));
        clear->setProperty("variant", QStringLiteral("text"));
        // Clearing goes through the state, not through the filter bar's widgets; the bar picks up
        // the new values in its next render().
        connect(clear, &QPushButton::clicked, this, [this] { m_state.clearFilters(); });
        emptyColumn->addWidget(clear, 0, Qt::AlignHCenter);
        emptyColumn->addStretch(1);
        m_empty = empty;
    }
    m_area->addWidget(m_empty);
    // The area takes the height left over; none of its pages holds the column taller than the window.
    for (QWidget* page : {m_busy, m_documents, m_empty})
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(m_area, 1);
    m_totals = new InvoiceTotalsPanel(state, this);
    column->addWidget(m_totals);
    if (desk) {
        m_selection = new RegisterSelectionBar(this);
        column->addWidget(m_selection);
    }
}

// Call again after a change of state or rows: nothing here subscribes to the state. The filter bar
// and the totals are refreshed from the same call, so the parts of the column stay in step.
void RegisterColumn::render(const RegisterRows& rows)
{
    m_filters->render();
    InvoiceStore* invoices = m_state.invoiceStore();
    QString notice;
    // The store pointer may be null, which leaves the notice empty and the line hidden. Otherwise
    // the store's own notice wins over the offline text: offline with no notice gives the default
    // sentence for this layout, and a notice is shown even while online.
    if (invoices && (invoices->offline() || invoices->notice())) {
        notice = invoices->notice().value_or(
            m_desk ? QStringLiteral("Tryb offline — dostępne są szkice. Wystawianie wymaga połączenia.")
                   : QStringLiteral("Tryb offline. Zapisuj szkice; wystawianie i płatności wymagają połączenia."));
    }
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_error->setText(m_state.errorText().value_or(QString()));
    m_error->setVisible(m_state.errorText().has_value());
    m_count->setText(countLine(rows.count(), m_state.currency()));
    // The busy page appears only while there is nothing to show yet. A reload with documents
    // already present keeps the current page, so the list doesn't flicker. Documents that are all
    // filtered out give a row count of 0 and so the empty page.
    if (m_state.loading() && m_state.documents().isEmpty())
        m_area->setCurrentWidget(m_busy);
    else
        m_area->setCurrentWidget(rows.count() > 0 ? m_documents : m_empty);
    m_totals->render(rows);
    if (m_selection) {
        // A selected document can be missing from the rows, for example after a filter change; a
        // negative row then clears the bar, just as having no selection does. The check above
        // skips this on the narrow list, where the bar is not created.
        const int row = m_state.selectedId() ? rows.rowOf(*m_state.selectedId()) : -1;
        if (row >= 0)
            m_selection->showDocument(rows.document(row), rows.facts(row));
        else
            m_selection->showNothing();
    }
}

} // namespace tinctoria
