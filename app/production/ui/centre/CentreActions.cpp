/*
 * Holds the flows that several areas start: the record form, the day picker and the export. Each
 * is a coroutine, and the buttons hand theirs to startDetached instead of waiting. The page or
 * state may vanish while a dialog is open, so what is needed after a wait is held in a QPointer
 * and tested again.
 */
#include "production/ui/centre/CentreActions.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "production/centre/ProductionCenterState.h"
#include "production/centre/RecordFormDraft.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/ProductionExportDialog.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "shell/ui/SaveBytesAs.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QPointer>
#include <QPushButton>

namespace tinctoria {

void openFormLater(const CentreContext& context, const QString& kind, std::optional<ProductionRecord> record,
                   Json prefill)
{
    startDetached(
        openRecordForm(context.page, context.store, context.services, kind, std::move(record), std::move(prefill)),
        context.page);
}

QPushButton* recordEditButton(const CentreContext& context, const ProductionRecord& record, QWidget* parent)
{
    QPushButton* edit =
        centreButton(QStringLiteral("Edytuj"), QStringLiteral("edit"), QStringLiteral("card-edit"), parent);
    edit->setEnabled(context.store.productionWorkspace().canEdit());
    // The handler keeps a copy of the record, so the form opens on the record as it was when the
    // button was made.
    QObject::connect(edit, &QPushButton::clicked, edit,
                     [context, record] { openFormLater(context, record.kind(), record); });
    return edit;
}

QPushButton* selectedDayButton(const CentreContext& context, QWidget* parent)
{
    ProductionCenterState& state = context.state;
    // The date is read once here, and choosing a day changes only the state; the new day shows
    // when the button is made again.
    QPushButton* button = centreButton(state.selectedDay().toString(QStringLiteral("dd.MM.yyyy")),
                                       QStringLiteral("production/calendar"), QStringLiteral("centre-day"), parent);
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, page = QPointer<QWidget>(context.page), state = QPointer<ProductionCenterState>(&state)] {
                         // This inner lambda captures nothing and gets its values as parameters,
                         // because parameters are copied into the coroutine frame. Captures would
                         // live in the temporary closure, which is gone once the picker is being
                         // awaited.
                         startDetached(
                             [](QPointer<QWidget> page, QPointer<ProductionCenterState> state) -> QCoro::Task<void> {
                                 if (!page || !state)
                                     co_return;
                                 QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(
                                     page, recordFormFirstDay, state->selectedDay(), recordFormLastDay);
                                 const std::optional<QDate> day = co_await std::move(picking);
                                 // A dismissed picker gives no day. The state is tested again
                                 // because it may have been destroyed meanwhile; the page is no
                                 // longer needed.
                                 if (day && state)
                                     state->setSelectedDay(*day);
                             }(page, state),
                             button);
                     });
    return button;
}

QCoro::Task<void> exportProductionData(QWidget* page, AppStore& store, ProductionCentreServices services)
{
    QPointer<QWidget> shown(page);
    QCoro::Task<std::optional<QString>> choosing = chooseProductionExport(page);
    const std::optional<QString> format = co_await std::move(choosing);
    // The store is a plain reference, so it is used after the wait only if the page still exists.
    if (!format || !shown)
        co_return;
    if (!services.fileDialogs)
        throw StateError(QStringLiteral("Zapis pliku nie jest dostępny na tym urządzeniu."));
    const ProductionStore& production = store.productionWorkspace();
    // Read once, so the JSON export and the file name carry the same instant.
    const Instant now = Clock::nowUtc();
    // Any choice other than "csv" gives the JSON; the same string then serves as the file
    // extension.
    const QString text = *format == u"csv" ? production.exportBatchesCsv() : production.exportJson(now);
    // Microseconds become milliseconds rounded down: 1700000000123456 gives 1700000000123.
    const QString name =
        QStringLiteral("Tinctoria-produkcja-%1.%2").arg(floorDiv(now.microsSinceEpoch(), 1000)).arg(*format);
    QCoro::Task<std::optional<QString>> saving = saveBytesAs(*services.fileDialogs, {*format}, text.toUtf8(), name);
    co_await std::move(saving);
}

} // namespace tinctoria
