/*
 * Builds the card of one batch: it collects the buttons that the batch's state allows, takes the
 * title and body from batchTileText and passes them all to centreRecordCard. The click handlers
 * keep copies of what they need, so they do not depend on the caller's objects. The tile is a
 * snapshot, and a changed batch or permission shows only in a tile made anew.
 */
#include "production/ui/centre/BatchTile.h"

#include "base/StartDetached.h"
#include "production/centre/BatchList.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/BatchLabelDialog.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QFrame>
#include <QPushButton>

namespace tinctoria {

QFrame* batchTile(const CentreContext& context, const ProductionRecord& batch, const QString& orderNumber,
                  QWidget* parent)
{
    const bool editor = context.store.productionWorkspace().canEdit();
    QList<QPushButton*> buttons;
    // Any status other than "released", an empty one included, keeps the edit button.
    if (batch.text("status") != u"released")
        buttons.append(recordEditButton(context, batch, nullptr));
    const QString snapshot = batch.text("recipeSnapshot");
    if (!snapshot.isEmpty()) {
        // Made without a parent, like the other buttons here, and handed to the card at the end.
        QPushButton* recipe = centreButton(QStringLiteral("Receptura partii"), QStringLiteral("production/flask"),
                                           QStringLiteral("batch-recipe"), nullptr);
        // The button is also the connection's context object, so the handler is dropped together
        // with it.
        QObject::connect(recipe, &QPushButton::clicked, recipe, [context, snapshot] {
            context.run([context, snapshot]() -> QCoro::Task<void> {
                QCoro::Task<void> showing =
                    showCopyDialog(context.page, context.services, QStringLiteral("Receptura przypisana do partii"),
                                   recipeSnapshotText(snapshot));
                co_await std::move(showing);
            });
        });
        buttons.append(recipe);
    }
    QPushButton* label =
        centreButton(QStringLiteral("Etykieta QR"), QStringLiteral("qr-code"), QStringLiteral("batch-label"), nullptr);
    QObject::connect(label, &QPushButton::clicked, label,
                     [context, batch, orderNumber] { showBatchLabelDialog(context, batch, orderNumber); });
    buttons.append(label);
    QPushButton* check = centreButton(QStringLiteral("Kontrola jakości"), QStringLiteral("production/checklist"),
                                      QStringLiteral("batch-quality"), nullptr);
    check->setEnabled(editor);
    // Only the id is captured. No record is passed, so the form gets the batch through the
    // prefilled batchId.
    QObject::connect(check, &QPushButton::clicked, check, [context, id = batch.id()] {
        openFormLater(context, QStringLiteral("quality"), std::nullopt, Json{{"batchId", json::utf8(id)}});
    });
    buttons.append(check);
    const CentreCardText text = batchTileText(batch, orderNumber);
    // The id in the object name tells the tiles of different batches apart.
    return centreRecordCard(text.title, text.body, buttons, parent, QStringLiteral("batch-tile-") + batch.id());
}

} // namespace tinctoria
