#pragma once
// "Zamów brakujące farby": the short paints chosen on the paint demand page, each with a quantity to order and a
// supplier, and one e-mail per supplier. Each paint's purchase draft keeps one id for the page's life, so preparing
// a message again stores nothing twice.

#include "orders/CustomerContact.h"
#include "purchasing/PaintReorder.h"
#include "shell/ui/OverlayPage.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tinctoria {

class AppStore;

class PaintReorderSheet : public OverlayPage {
    Q_OBJECT
public:
    PaintReorderSheet(AppStore& store, const QList<PaintDemandLine>& lines, UrlOpener openUrl, QWidget* window);

    const QList<PaintReorderLine>& reorderLines() const noexcept { return m_lines; }
    bool accessValid() const;
    // Prepares and shows the message of one supplier; stops with the page's errors shown when something is missing.
    QCoro::Task<void> prepareSupplierEmail(QString supplierId);
    // The dialog's step: stores the drafts of the message once each.
    QCoro::Task<std::optional<QString>> saveReorderDrafts(QList<PowderPurchaseOrder> drafts);

private:
    struct Card {
        QLabel* usage;
        QLabel* openWarning;
        QWidget* openOrders;
        QLineEdit* quantity;
        QLabel* quantityError;
        QComboBox* supplier;
        QLabel* supplierError;
        QLabel* noSuppliers;
        QLabel* saved;
        QString openSignature;
    };
    void render();
    void renderOpenOrders(int index, const QList<PowderPurchaseOrder>& open);
    std::optional<PaintSupplier> offeredSupplier(const std::optional<QString>& id) const;
    bool draftSaved(const PaintReorderLine& line) const { return m_savedDraftIds->contains(line.draftId); }

    AppStore& m_store;
    UrlOpener m_openUrl;
    QList<PaintReorderLine> m_lines;
    std::optional<QString> m_openedCompanyId;
    QString m_openedUserId;
    bool m_openOrdersConfirmed = false;
    bool m_showErrors = false;
    std::shared_ptr<QSet<QString>> m_savedDraftIds = std::make_shared<QSet<QString>>();
    QList<PaintSupplier> m_offered;

    QLabel* m_denied;
    QWidget* m_content;
    QList<Card> m_cards;
    QCheckBox* m_confirm;
    QLabel* m_confirmError;
    QWidget* m_supplierButtons;
    QString m_supplierButtonsShown;
    QLabel* m_chooseSuppliers;
};

} // namespace tinctoria
