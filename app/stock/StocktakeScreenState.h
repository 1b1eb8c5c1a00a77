#pragma once
// What the stocktake screen holds besides its widgets: the company it was opened for, the documents read from this
// device, the open document and the one action that may run at a time.

#include "stock/StocktakeDocument.h"
#include "stock/StocktakeFileStore.h"
#include "stock/StocktakeForms.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class AppStore;

class StocktakeScreenState : public QObject {
    Q_OBJECT
public:
    // `supportFolder` gives the application-support folder when the store is first opened (it may throw).
    StocktakeScreenState(AppStore& store, std::function<QString()> supportFolder, QObject* parent = nullptr);

    // The company the screen was opened for is still the store's and the member may take stocktakes.
    bool hasAccess() const;

    const QList<StocktakeDocument>& documents() const noexcept { return m_documents; }
    const std::optional<StocktakeDocument>& openDocument() const noexcept { return m_open; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& error() const noexcept { return m_error; }
    bool storeOpen() const noexcept { return m_files.has_value(); }
    const QString& search() const noexcept { return m_search; }
    bool differencesOnly() const noexcept { return m_differencesOnly; }

    // Runs one action with the busy flag; a request while one runs is dropped. A failure's message becomes the
    // error text. Nothing is touched once the state is gone.
    QCoro::Task<void> runBusy(std::function<QCoro::Task<void>()> action);

    // Opens the company's folder and reads its documents (with access only).
    QCoro::Task<void> load();
    // A new document from the stock, saved at once and opened.
    QCoro::Task<void> createDocument();
    // The line saved into the open document (replacing the one with its id, else appended); the physical
    // confirmation is cleared.
    QCoro::Task<void> saveLine(StocktakeLine line);
    // The header data saved; a changed price basis clears every line's price check.
    QCoro::Task<void> saveHeader(StocktakeHeaderForm form);
    QCoro::Task<void> setPhysicalConfirmed(bool confirmed);
    // The first five issues of the open document as the error text; true when there were none.
    bool checkApproval();
    QCoro::Task<void> approve();

    void openFromList(const StocktakeDocument& document);
    void backToList();
    void setSearch(const QString& search);
    void setDifferencesOnly(bool on);
    // Positions of the open document's lines that the search and the differences switch let through.
    QList<int> shownLines() const;

signals:
    void changed();

private:
    // Saves through the file store, opens the returned version and reads the list again.
    QCoro::Task<void> saveDocument(StocktakeDocument document);
    QString folderOfCompany() const;
    // Makes the document the open one and indexes its lines for the search.
    void setOpen(std::optional<StocktakeDocument> document);

    AppStore& m_store;
    std::function<QString()> m_supportFolder;
    std::optional<QString> m_companyId;
    std::optional<StocktakeFileStore> m_files;
    QList<StocktakeDocument> m_documents;
    std::optional<StocktakeDocument> m_open;
    bool m_busy = false;
    std::optional<QString> m_error;
    QString m_search;
    bool m_differencesOnly = false;
    // Per line of the open document: its search text in lower case and whether its count differs from the record.
    QStringList m_lineSearchTexts;
    QList<bool> m_lineDiffers;
};

namespace stocktaketexts {
inline const QString noAccess = QStringLiteral("Brak dostępu do remanentu.");
} // namespace stocktaketexts

} // namespace tinctoria
