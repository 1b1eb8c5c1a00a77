/*
 * Shows the stations as cards, from which permitted users edit a station, import one reading from
 * a JSON file or obtain a gateway key. The constructor builds the fixed widgets once; render()
 * then reads the store afresh and sets visibility, rights and cards from it. Card buttons hand a
 * call of importLineReading() or showLineKey() to the context's run. Both are free coroutines that
 * own copies of the context and the station, and they watch the page through a QPointer, because
 * it can disappear during any wait.
 */
#include "production/ui/centre/ProductionLinesArea.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "production/centre/LineReadings.h"
#include "production/ui/CentreParts.h"
#include "production/ui/centre/CentreActions.h"
#include "production/ui/centre/CentreCardList.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "shell/ui/PickFileToOpen.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/ProductionStore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tinctoria {

ProductionLinesArea::ProductionLinesArea(CentreContext context, QWidget* parent)
    : CentreArea(std::move(context), QStringLiteral("production-lines"), parent)
{
    m_column->addWidget(centreSectionHeader(
        QStringLiteral("Przygotuj linie do późniejszego podłączenia"),
        QStringLiteral("Stanowiska ręczne działają od razu. Dane urządzenia wymagają konfiguracji bramki, protokołu i "
                       "mapowania sygnałów."),
        this, QStringLiteral("Dodaj linię lub stanowisko"), QStringLiteral("lines-add"), false,
        [context = m_context] { openFormLater(context, QStringLiteral("resource")); }));
    // The header creates the button itself, so it is fetched by the object name passed above. The
    // two names must stay equal, as render() uses the pointer directly.
    m_add = findChild<QPushButton*>(QStringLiteral("lines-add"));
    m_column->addWidget(centreNoticeBox(QStringLiteral("Połączenia służą do odczytu danych. Tinctoria nie zmienia "
                                                       "nastaw ani nie steruje zabezpieczeniami maszyny. Podłączenie, "
                                                       "sprzęt i licencje producenta ustalamy indywidualnie."),
                                        this));
    m_list = new CentreCardList(m_context.scroll, this);
    m_column->addWidget(m_list);
    m_none = centreNoticeBox(QStringLiteral("Brak stanowisk. Dodaj pierwsze, aby planować pracę."), this,
                             QStringLiteral("lines-none"));
    m_column->addWidget(m_none);
    // Kept last: the widget pointers have no initialisers in the class, so they must all be set
    // before anything can lead to render().
    start();
}

// Ownership and the right to edit are separate tests. An owner who can't edit at the moment sees
// the add button greyed, while an editor who isn't the owner doesn't see it but still gets the
// import button on each card.
void ProductionLinesArea::render()
{
    const ProductionStore& production = m_context.store.productionWorkspace();
    const bool owner = m_context.store.isOwner();
    const bool editor = production.canEdit();
    m_add->setVisible(owner);
    m_add->setEnabled(editor);
    const QList<ProductionRecord> stations = production.recordsOfKind(QStringLiteral("resource"));
    m_none->setVisible(stations.isEmpty());
    // Taken once, so that all cards of this pass are measured against the same moment.
    const Instant now = Clock::nowUtc();
    // The builder holds its own copy of the list, so index i keeps meaning the same station even
    // if a card is built after render() has returned.
    m_list->setCards(int(stations.size()), [this, stations, owner, editor, now](int i) -> QWidget* {
        const ProductionRecord& station = stations[i];
        QList<QPushButton*> buttons;
        if (owner)
            buttons.append(recordEditButton(m_context, station, nullptr));
        if (editor) {
            QPushButton* import =
                centreButton(QStringLiteral("Import odczytu JSON"), QStringLiteral("production/import"),
                             QStringLiteral("line-import"), nullptr);
            // The button is also the context object of the connection, so the handler goes away
            // with its card.
            connect(import, &QPushButton::clicked, import, [context = m_context, station] {
                context.run([context, station] { return importLineReading(context, station); });
            });
            buttons.append(import);
        }
        if (owner) {
            QPushButton* key = centreButton(QStringLiteral("Klucz bramki"), QStringLiteral("key"),
                                            QStringLiteral("line-key"), nullptr);
            connect(key, &QPushButton::clicked, key, [context = m_context, station] {
                context.run([context, station] { return showLineKey(context, station); });
            });
            buttons.append(key);
        }
        // The reading is looked up when the card is built, not when the station list was taken.
        const CentreCardText text =
            stationTileText(station, m_context.store.productionWorkspace().lineReadingFor(station.id()), now);
        return centreRecordCard(text.title, text.body, buttons, nullptr, QStringLiteral("line-tile-") + station.id());
    });
}

// Synchronises, checks that nothing is left waiting, creates the key and shows it. The pending
// count covers the whole production store, so a waiting change to another record also stops the
// key.
QCoro::Task<void> showLineKey(CentreContext context, ProductionRecord station)
{
    QPointer<QWidget> page(context.page);
    ProductionStore& production = context.store.productionWorkspace();
    QCoro::Task<void> syncing = production.sync();
    co_await std::move(syncing);
    // A station made or changed on this device gets its key only once the backend holds it.
    if (production.pendingCount() > 0)
        throw StateError(QStringLiteral("Najpierw zsynchronizuj stanowisko."));
    QCoro::Task<Json> making = production.createLineKey(station.id());
    Json answer = co_await std::move(making);
    // The page may have been destroyed during the two waits, and the dialog needs it as its
    // parent.
    if (!page)
        co_return;
    const QString text =
        QString::fromUtf8(json::dump(gatewayKeyForDisplay(std::move(answer), context.store.backendBaseUrl())));
    QCoro::Task<void> showing =
        showCopyDialog(page, context.services, QStringLiteral("Klucz bramki — zapisz teraz"), text);
    co_await std::move(showing);
}

// Refusals are thrown, while a closed picker or a vanished page ends the task quietly. The size is
// checked before the content is read; a file that doesn't report its length counts as 0 and goes
// on to the read.
QCoro::Task<void> importLineReading(CentreContext context, ProductionRecord station)
{
    QPointer<QWidget> page(context.page);
    if (!context.services.fileDialogs)
        throw StateError(QStringLiteral("Wybór pliku nie jest dostępny na tym urządzeniu."));
    QCoro::Task<std::optional<PickedFile>> picking =
        pickFileToOpen(*context.services.fileDialogs, {QStringLiteral("json")});
    const std::optional<PickedFile> file = co_await std::move(picking);
    if (!file || !page)
        co_return;
    // A file far over the limit is not read whole to be refused.
    if (file->length().value_or(0) > lineReadingFileLimit)
        throw FormatError(QStringLiteral("Plik JSON musi mieć mniej niż 20 kB."));
    const std::optional<QByteArray> bytes = file->readBytes();
    if (!bytes)
        throw FormatError(QStringLiteral("Nie udało się odczytać pliku."));
    // Parsed before the store is called, so a file that makes the parser throw leaves the store
    // untouched.
    Json reading = readLineReadingFile(*bytes);
    QCoro::Task<void> importing = context.store.productionWorkspace().importLineEvent(station.id(), std::move(reading));
    co_await std::move(importing);
    if (page)
        showSnackBar(page, QStringLiteral("Odczyt zaimportowany."));
}

} // namespace tinctoria
