#pragma once
// What the "Zakupy" tab prepares for the current company before it shows the purchases screen: the folder of its
// tax number, the two stores in it and the client of the purchases endpoint.

#include "base/Json.h"
#include "purchases/PurchasesState.h"

#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace tinctoria {

class AppStore;

class PurchasesTabState : public QObject {
    Q_OBJECT
public:
    enum class Phase { preparing, failed, ready };

    // `invoiceSettings` is the register's invoice settings object; only its "sellerNip" is read.
    PurchasesTabState(AppStore& store, Json invoiceSettings, QObject* parent = nullptr);

    // The register loaded its settings again (a save in its settings dialog): the next preparation reads them.
    void setInvoiceSettings(Json invoiceSettings) { m_invoiceSettings = std::move(invoiceSettings); }
    // Starts a preparation (the first one, or "Spróbuj ponownie"); changed() follows when it ends.
    void prepareAgain();
    Phase phase() const noexcept { return m_phase; }
    // The text of a failed preparation.
    const QString& errorText() const noexcept { return m_errorText; }
    // The objects of a ready preparation; the same on every build of the tab.
    const PurchasesState::Inputs& prepared() const { return *m_prepared; }
    // The member is the owner of the company the tab was prepared for.
    bool hasOwnerAccess() const;
    // The company the last preparation took; none before one.
    const std::optional<QString>& preparedCompanyId() const noexcept { return m_preparedCompanyId; }

    // Prepares without showing anything: refuses without a company or owner ("Wybierz lakiernię jako właściciel.")
    // and without a valid tax number ("Uzupełnij poprawny NIP lakierni w ustawieniach faktur."); nothing is loaded.
    QCoro::Task<PurchasesState::Inputs> prepare();

Q_SIGNALS:
    void changed();

private:
    AppStore& m_store;
    Json m_invoiceSettings;
    Phase m_phase = Phase::preparing;
    QString m_errorText;
    std::optional<PurchasesState::Inputs> m_prepared;
    std::optional<QString> m_preparedCompanyId;
    // Answers of an earlier preparation that arrive after a newer one started are dropped.
    int m_generation = 0;
};

} // namespace tinctoria
