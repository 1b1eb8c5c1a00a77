/*
 * Lists the batches and narrows them by the search text kept in the shared centre state. render()
 * loads the records and order numbers, drops the old search index and calls renderList(); typing
 * runs renderList() alone on what is already loaded. A scanned label takes the same path as
 * typing, since its resolved text is put into the search field. The batches, the numbers and the
 * index belong together: the index answers with positions in the batch list, so it must not
 * outlive that list.
 */
#include "production/ui/centre/ProductionBatchesArea.h"

#include "base/StartDetached.h"
#include "production/centre/ProductionCenterState.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/BatchTile.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {

ProductionBatchesArea::ProductionBatchesArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-batches"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Śledź częściowe wykonanie i wydanie"),
        QStringLiteral("Każda partia ma własny kod QR. Suma partii nie może przekroczyć liczby sztuk zlecenia."), this,
        QStringLiteral("Dodaj partię"), QStringLiteral("batches-add"), false,
        [context = m_context] { openFormLater(context, QStringLiteral("batch")); }));
    // The section header makes this button itself, so it is fetched by the object name passed
    // above; the two names must stay equal, as render() uses the pointer unchecked.
    m_add = findChild<QPushButton*>(QStringLiteral("batches-add"));
    m_column->addWidget(centreNoticeBox(QStringLiteral("Rozliczenie partii nie zmienia statusu całego zlecenia ani "
                                                       "magazynu. Zużycie magazynowe nadal rozlicza się przy "
                                                       "oznaczeniu zlecenia jako pomalowane — tylko raz."),
                                        this));
    QPushButton* scan = centreButton(QStringLiteral("Skanuj partię"), QStringLiteral("production/qr-scanner"),
                                     QStringLiteral("batches-scan"), this);
    m_column->addWidget(scan, 0, Qt::AlignLeft);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("batch-search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj partii, numeru zlecenia lub kodu KB1"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->addAction(appIcon(QStringLiteral("search"), colors::secondaryText), QLineEdit::LeadingPosition);
    // The area is made anew at each visit, so the last search comes back from the state. This
    // happens before textChanged is connected, so it does not run renderList() while the list and
    // the numbers are still missing.
    m_search->setText(m_context.state.batchSearch());
    m_column->addWidget(m_search);
    m_none = centreNoticeBox(QStringLiteral("Nie utworzono jeszcze partii."), this, QStringLiteral("batches-none"));
    m_column->addWidget(m_none);
    m_noMatch = centreNoticeBox(QStringLiteral("Brak pasującej partii. Sprawdź kod i wybraną lakiernię."), this,
                                QStringLiteral("batches-no-match"));
    m_column->addWidget(m_noMatch);
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);

    connect(scan, &QPushButton::clicked, this, [this] { startDetached(scanBatchLabel(), this); });
    // The state is set first because renderList() reads the query from there, not from the field.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_context.state.setBatchSearch(text);
        renderList();
    });
    start();
}

void ProductionBatchesArea::render()
{
    ProductionStore& production = m_context.store.productionWorkspace();
    m_add->setEnabled(production.canEdit());
    m_batches = production.recordsOfKind(QStringLiteral("batch"));
    // The index is built from these numbers and from the batches, so it is dropped whenever they
    // are replaced. An index kept from 5 batches could answer with position 4 when only 3 are
    // left.
    m_numbers = std::make_unique<BatchOrderNumbers>(m_context.store.data().orders);
    // The search's texts are made at its first keystroke: an empty search lists every batch.
    m_index.reset();
    renderList();
}

void ProductionBatchesArea::renderList()
{
    const QString company = m_context.store.data().companyId.value_or(QString());
    const QString& query = m_context.state.batchSearch();
    // Holds positions in m_batches, not records. With three batches an empty query gives 0, 1, 2;
    // a query that fits only the last gives just 2, and card 0 then shows m_batches[2].
    QList<int> shown;
    if (query.isEmpty()) {
        shown.reserve(m_batches.size());
        for (int i = 0; i < m_batches.size(); ++i)
            shown.append(i);
    } else {
        // Built at the first search after a render() and kept for the following keystrokes, which
        // then only query it.
        if (!m_index)
            m_index = std::make_unique<BatchSearchIndex>(m_batches, *m_numbers);
        shown = m_index->matching(query, company);
    }
    // The two notices exclude each other: the first is for no batches at all, the second for
    // batches of which none fits the search.
    m_none->setVisible(m_batches.isEmpty());
    m_noMatch->setVisible(!m_batches.isEmpty() && shown.isEmpty());
    // The positions are copied into the builder, but the batches and numbers are read through the
    // area. Whoever replaces those must therefore set the cards again, as render() does through
    // renderList().
    m_list->setCards(int(shown.size()), [this, shown](int i) -> QWidget* {
        const ProductionRecord& batch = m_batches[shown[i]];
        return batchTile(m_context, batch, m_numbers->of(batch), nullptr);
    });
}

QCoro::Task<void> ProductionBatchesArea::scanBatchLabel()
{
    // The scanner is an optional service; without it the button does nothing.
    if (!m_context.services.scanBatchLabel)
        co_return;
    // The area can be deleted while the scan runs, for instance by a change of area, so the
    // guarded pointer is checked before any member is used again.
    QPointer<ProductionBatchesArea> self(this);
    QCoro::Task<std::optional<QString>> scanning = m_context.services.scanBatchLabel(m_context.page);
    const std::optional<QString> text = co_await std::move(scanning);
    if (!self || !text)
        co_return;
    // Company and store are read after the wait, so the label is judged against the data as it
    // stands when the scan ends.
    const BatchScanOutcome outcome = resolveScannedBatch(*text, m_context.store.data().companyId.value_or(QString()),
                                                         m_context.store.productionWorkspace());
    // An outcome without a refusal has to carry a search text, because that text is dereferenced
    // below without a check.
    if (outcome.refusal) {
        showSnackBar(m_context.page, *outcome.refusal, true);
        co_return;
    }
    // The field shows what the list is searched for; its change sets the search.
    m_search->setText(*outcome.search);
}

} // namespace tinctoria
