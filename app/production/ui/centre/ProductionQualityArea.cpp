/*
 * Lists the quality checks as cards, each with an edit button and, where a photo path is stored, a
 * button that opens the picture. The constructor lays out the header, the empty notice and the
 * list; render() refills them from the production store. Opening a photo runs as a task through
 * the context, outside the life of the card that started it.
 */
#include "production/ui/centre/ProductionQualityArea.h"

#include "production/centre/QualityChecks.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/QualityPhotoDialog.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace tinctoria {

ProductionQualityArea::ProductionQualityArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-quality"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Zapisz wynik kontroli przed wydaniem"),
        QStringLiteral("Pomiary grubości w µm, partia proszku, osoba kontrolująca i decyzja. Zakres akceptacji wpisz "
                       "zgodnie z dokumentacją danego wyrobu."),
        this, QStringLiteral("Nowa kontrola"), QStringLiteral("quality-add"), false,
        [context = m_context] { openFormLater(context, QStringLiteral("quality")); }));
    m_add = findChild<QPushButton*>(QStringLiteral("quality-add"));
    m_none =
        centreNoticeBox(QStringLiteral("Brak kontroli. Najpierw utwórz partię."), this, QStringLiteral("quality-none"));
    m_column->addWidget(m_none);
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);
    start();
}

void ProductionQualityArea::render()
{
    const ProductionStore& production = m_context.store.productionWorkspace();
    // The button stays visible to everyone and is only greyed without the right to edit.
    m_add->setEnabled(production.canEdit());
    QList<ProductionRecord> checks = production.recordsOfKind(QStringLiteral("quality"));
    // The display order comes from turning the store's order round: A, B, C becomes C, B, A.
    // Newest first therefore holds only as long as the store lists the oldest first. The list is a
    // copy, so the store isn't reordered.
    std::reverse(checks.begin(), checks.end());
    m_none->setVisible(checks.isEmpty());
    m_list->setCards(int(checks.size()), [this, checks](int i) -> QWidget* {
        const ProductionRecord& check = checks[i];
        QList<QPushButton*> buttons = {recordEditButton(m_context, check, nullptr)};
        const QString photo = check.text("photoPath");
        // An empty path means that no photo is attached, and the card then has the edit button
        // alone.
        if (!photo.isEmpty()) {
            QPushButton* show = centreButton(QStringLiteral("Zdjęcie"), QStringLiteral("photo"),
                                             QStringLiteral("quality-photo-open"), nullptr);
            connect(show, &QPushButton::clicked, show, [context = m_context, photo] {
                // The page is passed as a QPointer, so the task can notice if it is destroyed
                // before or while the photo loads.
                context.run([page = QPointer<QWidget>(context.page), store = &context.store, photo] {
                    return showQualityPhoto(page, *store, photo);
                });
            });
            buttons.append(show);
        }
        // The whole store is passed along with the check, read when the card is built.
        const CentreCardText text = qualityCardText(check, m_context.store.productionWorkspace());
        return centreRecordCard(text.title, text.body, buttons, nullptr, QStringLiteral("quality-card-") + check.id());
    });
}

} // namespace tinctoria
