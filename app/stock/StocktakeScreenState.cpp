/*
 * Runs the stocktake screen's actions and keeps the open document together with two lists computed
 * from its lines. Loading and saving go through runBusy, which admits one action at a time and
 * turns a thrown exception into the error text. A saving action builds a changed copy of the open
 * document and passes it to saveDocument, which writes it, opens the returned version and reads
 * the list again. load has to succeed first, because saveDocument throws while m_files is empty.
 * Views follow the state through the changed signal.
 */
#include "stock/StocktakeScreenState.h"

#include "base/Errors.h"
#include "store/AppStore.h"
#include "sync/ApplicationSupportFolder.h"

#include <QPointer>

namespace tinctoria {

// An empty supportFolder falls back to applicationSupportFolder. The company id is copied here and
// not followed later, so a switch of company in the store makes hasAccess false.
StocktakeScreenState::StocktakeScreenState(AppStore& store, std::function<QString()> supportFolder, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_supportFolder(supportFolder ? std::move(supportFolder) : std::function<QString()>(&applicationSupportFolder))
    , m_companyId(store.data().companyId)
{
}

bool StocktakeScreenState::hasAccess() const
{
    // Two empty optionals compare equal, so without the first test a state made with no company
    // would match a store with no company, and folderOfCompany would dereference nothing.
    return m_companyId && m_store.data().companyId == m_companyId && m_store.canAccessStocktake();
}

// A dropped request finishes at once, with no signal and no error text.
QCoro::Task<void> StocktakeScreenState::runBusy(std::function<QCoro::Task<void>()> action)
{
    if (m_busy)
        co_return;
    // The action may outlive this object. The QPointer turns null when the object is destroyed, so
    // it is tested before members are used again.
    QPointer<StocktakeScreenState> self = this;
    m_busy = true;
    m_error.reset();
    emit changed();
    // Held in a local until self has been tested, since m_error may no longer exist when the
    // action ends.
    std::optional<QString> failure;
    try {
        // A lambda coroutine reads its captures from the closure, not from its own frame. The
        // action is a by-value parameter here, so this frame keeps the closure alive until the
        // await is over.
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure)
        m_error = failure;
    m_busy = false;
    emit changed();
}

// Dereferences m_companyId, so hasAccess must have been true just before the call.
QString StocktakeScreenState::folderOfCompany() const
{
    return stocktakeFolder(m_supportFolder(), m_store.backendBaseUrl(), *m_companyId);
}

QCoro::Task<void> StocktakeScreenState::load()
{
    std::function<QCoro::Task<void>()> loading = [this]() -> QCoro::Task<void> {
        if (!hasAccess())
            co_return;
        QPointer<StocktakeScreenState> self = this;
        const StocktakeFileStore files(folderOfCompany(), *m_companyId);
        QCoro::Task<QList<StocktakeDocument>> listing = files.list();
        QList<StocktakeDocument> documents = co_await std::move(listing);
        if (!self)
            co_return;
        // Assigned after the listing has succeeded: if list throws, both the store and the
        // documents stay as they were.
        m_files = files;
        m_documents = std::move(documents);
    };
    QCoro::Task<void> running = runBusy(std::move(loading));
    co_await std::move(running);
}

QCoro::Task<void> StocktakeScreenState::saveDocument(StocktakeDocument document)
{
    // Throws instead of returning quietly, so that a save refused because access was lost during
    // the session shows up as the error text through runBusy.
    if (!hasAccess() || !m_files)
        throw StateError(stocktaketexts::noAccess);
    QPointer<StocktakeScreenState> self = this;
    // A copy in the coroutine frame, usable across the awaits even if this object and its m_files
    // go away.
    const StocktakeFileStore files = *m_files;
    QCoro::Task<StocktakeDocument> saving = files.save(std::move(document));
    StocktakeDocument saved = co_await std::move(saving);
    if (!self)
        co_return;
    // The saved version is opened and announced before the list is read, so a listing that fails
    // still leaves the new version on screen, with the older list beside it.
    setOpen(std::move(saved));
    emit changed();
    QCoro::Task<QList<StocktakeDocument>> listing = files.list();
    QList<StocktakeDocument> documents = co_await std::move(listing);
    if (!self)
        co_return;
    m_documents = std::move(documents);
}

QCoro::Task<void> StocktakeScreenState::createDocument()
{
    if (!hasAccess())
        co_return;
    std::function<QCoro::Task<void>()> creating = [this]() -> QCoro::Task<void> {
        const WorkshopData& data = m_store.data();
        const StocktakeHeader header{*m_companyId, data.companyName.value_or(QString()), data.companyTaxId,
                                     data.companyAddress, data.memberDisplayName};
        QCoro::Task<void> saving = saveDocument(StocktakeDocument::create(header, data.powders, data.paintSuppliers));
        co_await std::move(saving);
        // Reached only when the save did not throw, so a failed creation keeps the user's filters.
        // The closing signal of runBusy announces the cleared ones.
        m_search.clear();
        m_differencesOnly = false;
    };
    QCoro::Task<void> running = runBusy(std::move(creating));
    co_await std::move(running);
}

QCoro::Task<void> StocktakeScreenState::saveLine(StocktakeLine line)
{
    std::function<QCoro::Task<void>()> saving = [this, line = std::move(line)]() -> QCoro::Task<void> {
        if (!m_open)
            co_return;
        QList<StocktakeLine> lines = m_open->lines();
        // Lines are matched by id: with lines a and b, saving b replaces the second in place,
        // while saving c makes a list of three.
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&](const StocktakeLine& candidate) { return candidate.id() == line.id(); });
        if (same != lines.end())
            *same = line;
        else
            lines.append(line);
        QCoro::Task<void> save = saveDocument(m_open->copyWith(Json{{"physicalConfirmed", false}}, lines));
        co_await std::move(save);
    };
    QCoro::Task<void> running = runBusy(std::move(saving));
    co_await std::move(running);
}

QCoro::Task<void> StocktakeScreenState::saveHeader(StocktakeHeaderForm form)
{
    std::function<QCoro::Task<void>()> saving = [this, form = std::move(form)]() -> QCoro::Task<void> {
        if (!m_open)
            co_return;
        // Stays empty while the price basis is unchanged, so lines are handed over only when their
        // price checks were reset.
        std::optional<QList<StocktakeLine>> lines;
        if (form.priceBasis != m_open->priceBasis()) {
            lines.emplace();
            for (const StocktakeLine& line : m_open->lines())
                lines->append(line.copyWith(Json{{"priceConfirmed", false}}));
        }
        QCoro::Task<void> save = saveDocument(m_open->copyWith(form.changes(), std::move(lines)));
        co_await std::move(save);
    };
    QCoro::Task<void> running = runBusy(std::move(saving));
    co_await std::move(running);
}

QCoro::Task<void> StocktakeScreenState::setPhysicalConfirmed(bool confirmed)
{
    std::function<QCoro::Task<void>()> saving = [this, confirmed]() -> QCoro::Task<void> {
        if (!m_open)
            co_return;
        QCoro::Task<void> save = saveDocument(m_open->copyWith(Json{{"physicalConfirmed", confirmed}}));
        co_await std::move(save);
    };
    QCoro::Task<void> running = runBusy(std::move(saving));
    co_await std::move(running);
}

bool StocktakeScreenState::checkApproval()
{
    if (!m_open)
        return false;
    const QStringList issues = m_open->issues();
    if (issues.isEmpty())
        return true;
    // mid stops at the end of the list: 2 issues give two rows of text, 7 give the first five.
    m_error = issues.mid(0, 5).join(QLatin1Char('\n'));
    emit changed();
    return false;
}

QCoro::Task<void> StocktakeScreenState::approve()
{
    std::function<QCoro::Task<void>()> approving = [this]() -> QCoro::Task<void> {
        if (!m_open)
            co_return;
        // finalize runs before saveDocument starts, so if it throws, nothing is written.
        QCoro::Task<void> save = saveDocument(m_open->finalize());
        co_await std::move(save);
    };
    QCoro::Task<void> running = runBusy(std::move(approving));
    co_await std::move(running);
}

void StocktakeScreenState::openFromList(const StocktakeDocument& document)
{
    // A running save ends by opening its own document, which would replace the one picked here.
    if (m_busy)
        return;
    setOpen(document);
    m_search.clear();
    m_differencesOnly = false;
    emit changed();
}

// The one place that assigns m_open. Both lists are rebuilt with it, entry i describing line i,
// which shownLines relies on.
void StocktakeScreenState::setOpen(std::optional<StocktakeDocument> document)
{
    m_open = std::move(document);
    m_lineSearchTexts.clear();
    m_lineDiffers.clear();
    if (!m_open)
        return;
    for (const StocktakeLine& line : m_open->lines()) {
        m_lineSearchTexts
            << (line.name() + QLatin1Char(' ') + line.ral() + QLatin1Char(' ') + line.supplier()).toLower();
        // With 2500 g on record, a count of 2300 gives -200 and marks the line, 2500 gives 0 and
        // does not. An uncounted line has no difference and stays unmarked.
        const std::optional<qint64> difference = line.differenceGrams();
        m_lineDiffers << (difference && *difference != 0);
    }
}

void StocktakeScreenState::backToList()
{
    setOpen(std::nullopt);
    emit changed();
}

void StocktakeScreenState::setSearch(const QString& search)
{
    m_search = search;
    emit changed();
}

void StocktakeScreenState::setDifferencesOnly(bool on)
{
    m_differencesOnly = on;
    emit changed();
}

QList<int> StocktakeScreenState::shownLines() const
{
    QList<int> shown;
    const QString needle = m_search.toLower();
    shown.reserve(m_lineSearchTexts.size());
    for (int i = 0; i < m_lineSearchTexts.size(); ++i) {
        // An empty needle is contained in any text, so without a search only the differences
        // switch filters. With no document open both lists are empty and so is the result.
        if ((!m_differencesOnly || m_lineDiffers[i]) && m_lineSearchTexts[i].contains(needle))
            shown.append(i);
    }
    return shown;
}

} // namespace tinctoria
