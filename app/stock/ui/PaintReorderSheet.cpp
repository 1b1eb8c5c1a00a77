/*
 * Shows a page with one card per missing paint, and for each chosen supplier prepares an e-mail
 * together with purchase drafts. User input is written into m_lines and then render() brings the
 * widgets in line with it; the same render() runs whenever the store reports a change. m_lines and
 * m_cards are parallel lists, joined by index. prepareSupplierEmail() validates the lines of one
 * supplier and opens the message dialog, whose before-send step comes back to saveReorderDrafts().
 * Access is tied to the company and user present at opening and is checked again along the way.
 */
#include "stock/ui/PaintReorderSheet.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "purchasing/PurchaseOrderSaving.h"
#include "purchasing/SupplierOrderMessage.h"
#include "shell/BrandColors.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingCheckBox.h"
#include "stock/PaintLayers.h"
#include "stock/ui/SupplierOrderEmailDialog.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

const QString confirmText = QStringLiteral("Potwierdź sprawdzenie otwartych zamówień.");

// An empty name leaves the label without an object name, and error switches the text to the error
// colour. Long texts wrap instead of widening the page.
QLabel* textLine(const QString& text, QWidget* parent, const QString& name = {}, bool error = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (error)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    return label;
}

QString purchaseStatusLabel(const QString& status)
{
    if (status == QLatin1String("sent"))
        return QStringLiteral("wysłane");
    if (status == QLatin1String("confirmed"))
        return QStringLiteral("potwierdzone");
    // Any status other than the two above, including an empty one, is shown as a draft.
    return QStringLiteral("szkic");
}

QString openOrderText(const PowderPurchaseOrder& order)
{
    // The quantity goes through whole grams: 12.3456 kg becomes 12345.6 and is rounded to 12346 g
    // before it is formatted as kilograms.
    return order.createdAt.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" • ")
           + formatGramsAsKg(qRound64(order.quantityKg * 1000)) + QStringLiteral(" kg • ")
           + purchaseStatusLabel(order.status);
}

// The dialog's step outlives nothing: a page closed meanwhile counts as lost access.
QCoro::Task<std::optional<QString>> saveDraftsOfPage(QPointer<PaintReorderSheet> page,
                                                     QList<PowderPurchaseOrder> drafts)
{
    // Returning the access text makes the step end with an error, so a closed page is not mistaken
    // for a successful save.
    if (!page)
        co_return accessChangedText;
    QCoro::Task<std::optional<QString>> saving = page->saveReorderDrafts(std::move(drafts));
    co_return co_await std::move(saving);
}

} // namespace

// The lines are built once from the demand passed in and are not rebuilt on store changes, so
// typed quantities and chosen suppliers survive a refresh. The company and user ids are remembered
// for accessValid().
PaintReorderSheet::PaintReorderSheet(AppStore& store, const QList<PaintDemandLine>& lines, UrlOpener openUrl,
                                     QWidget* window)
    : OverlayPage(window, QStringLiteral("Zamów brakujące farby"))
    , m_store(store)
    , m_openUrl(std::move(openUrl))
    , m_lines(buildReorderLines(lines, &generateUuid))
    , m_openedCompanyId(store.data().companyId)
    , m_openedUserId(store.currentUserId())
{
    setObjectName(QStringLiteral("paint-reorder-sheet"));
    QWidget* page = body();
    // This text and m_content are alternatives; render() shows one and hides the other.
    m_denied =
        textLine(QStringLiteral("Brak dostępu do zamówienia farb."), page, QStringLiteral("paint-reorder-denied"));
    m_denied->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_denied, 1);
    m_content = new QWidget(page);
    bodyLayout()->addWidget(m_content);
    bodyLayout()->addStretch(1);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        textLine(QStringLiteral("Sprawdź ilości i wybierz dostawcę dla każdej farby. Dla każdego dostawcy "
                                "powstanie osobny szkic wiadomości. Program nie wysyła zamówień "
                                "samodzielnie."),
                 m_content));

    // The handlers below capture i, so m_lines and m_cards must keep their order and length after
    // this loop.
    for (int i = 0; i < m_lines.size(); ++i) {
        const PaintReorderLine& line = m_lines.at(i);
        auto* card = new QFrame(m_content);
        card->setObjectName(QStringLiteral("paint-reorder-card-") + QString::number(i));
        card->setProperty("card", true);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setSpacing(6);
        auto* title = textLine(line.line.title(), card);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        cardColumn->addWidget(title);
        // An unknown shortage is shown as 0 kg here; unknown usage has its own notice below.
        cardColumn->addWidget(textLine(
            QStringLiteral("Znany brak: ") + formatGramsAsKg(line.line.shortageGrams().value_or(0))
                + QStringLiteral(" kg • ") + QString::number(line.line.orderCount()) + QStringLiteral(" zleceń"),
            card));
        Card parts{};
        parts.usage = textLine(QStringLiteral("Zużycie jest częściowo nieznane. Przed zamówieniem sprawdź brakujące "
                                              "dane."),
                               card);
        // Set once, because the demand line does not change while the page is open. The other
        // notices on the card are switched by render().
        parts.usage->setVisible(line.line.unknownUsageCount() > 0);
        cardColumn->addWidget(parts.usage);
        parts.openWarning = textLine(QString(), card, QStringLiteral("paint-reorder-open"));
        cardColumn->addWidget(parts.openWarning);
        // Starts as an empty container with its own layout; renderOpenOrders() fills and empties
        // it.
        parts.openOrders = new QWidget(card);
        new QVBoxLayout(parts.openOrders);
        parts.openOrders->layout()->setContentsMargins(0, 0, 0, 0);
        cardColumn->addWidget(parts.openOrders);
        cardColumn->addWidget(textLine(QStringLiteral("Ilość do zamówienia (kg)"), card));
        parts.quantity = new QLineEdit(line.quantityText, card);
        parts.quantity->setObjectName(QStringLiteral("paint-reorder-quantity"));
        parts.quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        cardColumn->addWidget(parts.quantity);
        parts.quantityError = textLine(QString(), card, QStringLiteral("paint-reorder-quantity-error"), true);
        cardColumn->addWidget(parts.quantityError);
        cardColumn->addWidget(textLine(QStringLiteral("Dostawca"), card));
        parts.supplier = new QComboBox(card);
        parts.supplier->setObjectName(QStringLiteral("paint-reorder-supplier"));
        cardColumn->addWidget(parts.supplier);
        parts.supplierError =
            textLine(QStringLiteral("Wybierz dostawcę."), card, QStringLiteral("paint-reorder-supplier-error"), true);
        cardColumn->addWidget(parts.supplierError);
        parts.noSuppliers = textLine(QStringLiteral("Najpierw dodaj dostawcę w magazynie farb."), card);
        cardColumn->addWidget(parts.noSuppliers);
        parts.saved =
            textLine(QStringLiteral("Szkic zapisany. Ponowne otwarcie wiadomości nie tworzy drugiego szkicu."), card,
                     QStringLiteral("paint-reorder-saved"));
        cardColumn->addWidget(parts.saved);
        column->addWidget(card);
        m_cards.append(parts);

        // The raw text is stored even when it is not a valid number. render() does not write it
        // back into the field, so the cursor stays where the user is typing.
        connect(parts.quantity, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            m_lines[i].quantityText = text;
            render();
        });
        // activated fires for a choice made by the user, not for setCurrentIndex(). With
        // currentIndexChanged, the selection made inside render() would call this handler and
        // render() again.
        connect(parts.supplier, &QComboBox::activated, this, [this, i](int index) {
            const QString id = m_cards.at(i).supplier->itemData(index).toString();
            if (!id.isEmpty())
                m_lines[i].supplierId = id;
            render();
        });
    }

    m_confirm = new WrappingCheckBox(
        QStringLiteral("Sprawdziłem otwarte szkice i zamówienia; chcę przygotować te pozycje."), m_content);
    m_confirm->setObjectName(QStringLiteral("paint-reorder-confirm"));
    column->addWidget(m_confirm);
    m_confirmError = textLine(confirmText, m_content, QStringLiteral("paint-reorder-confirm-error"), true);
    column->addWidget(m_confirmError);
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) {
        m_openOrdersConfirmed = on;
        render();
    });
    m_supplierButtons = new QWidget(m_content);
    m_supplierButtons->setObjectName(QStringLiteral("paint-reorder-buttons"));
    new WrapLayout(8, 8, m_supplierButtons);
    column->addWidget(m_supplierButtons);
    m_chooseSuppliers = textLine(QStringLiteral("Wybierz dostawców, aby przygotować wiadomości."), m_content,
                                 QStringLiteral("paint-reorder-choose"));
    column->addWidget(m_chooseSuppliers);

    // Connected once every widget exists, since render() touches all of them. It brings in new
    // purchases, suppliers and access rights while the page stays open.
    connect(&m_store, &AppStore::changed, this, &PaintReorderSheet::render);
    render();
}

// The right to manage stock is not enough: after a switch of company or user, the lines on the
// page belong to the earlier context and must not be ordered.
bool PaintReorderSheet::accessValid() const
{
    return m_store.canManageInventory() && m_store.data().companyId == m_openedCompanyId
           && m_store.currentUserId() == m_openedUserId;
}

std::optional<PaintSupplier> PaintReorderSheet::offeredSupplier(const std::optional<QString>& id) const
{
    // An empty id compares unequal to every supplier id, so a line without a choice yields no
    // supplier.
    for (const PaintSupplier& supplier : m_offered) {
        if (id == supplier.id)
            return supplier;
    }
    return std::nullopt;
}

// Derives the whole page from m_lines, the store and the two switches m_showErrors and
// m_openOrdersConfirmed. Widgets of variable number are rebuilt only when a remembered text
// signature differs, so typing in one field does not recreate lists and buttons.
void PaintReorderSheet::render()
{
    const bool allowed = accessValid();
    m_denied->setVisible(!allowed);
    m_content->setVisible(allowed);
    if (!allowed)
        return;
    // Refreshed before the loop because offeredSupplier() searches this list; an older one could
    // still return a removed supplier.
    m_offered = offeredSuppliers(m_store.data().paintSuppliers);
    const QList<PowderPurchaseOrder>& purchases = m_store.data().powderPurchaseOrders;
    bool anyOpen = false;
    QStringList buttonIds;
    for (int i = 0; i < m_lines.size(); ++i) {
        const PaintReorderLine& line = m_lines.at(i);
        Card& card = m_cards[i];
        const QString paintId = line.line.powder ? line.line.powder->id : QString();
        const QList<PowderPurchaseOrder> open = openPurchaseOrders(purchases, paintId, line.draftId);
        // Open orders of 5 and 2.5 kg give 7.5 and show the warning on this card. anyOpen gathers
        // that over all lines, as one confirmation serves the whole page.
        double openKg = 0;
        for (const PowderPurchaseOrder& order : open)
            openKg += order.quantityKg;
        anyOpen = anyOpen || openKg > 0;
        card.openWarning->setText(openOrdersWarning(openKg));
        card.openWarning->setVisible(openKg > 0);
        renderOpenOrders(i, open);

        const bool saved = draftSaved(line);
        const std::optional<QString> error = reorderQuantityError(line.quantityText);
        // Once the draft is saved, its quantity and supplier are locked, so the card keeps showing
        // what was stored.
        card.quantity->setEnabled(!saved);
        card.quantityError->setText(error.value_or(QString()));
        // The error is computed on each pass but stays hidden until the first attempt to prepare
        // an e-mail.
        card.quantityError->setVisible(m_showErrors && error);

        const std::optional<PaintSupplier> chosen = offeredSupplier(line.supplierId);
        QStringList names;
        for (const PaintSupplier& supplier : m_offered)
            names.append(supplier.id + supplier.name);
        // The signature joins id and name, so a rename refreshes the list too: id "s1" with name
        // "Alfa" gives "s1Alfa". Without the comparison each keystroke in a quantity field would
        // refill the box.
        if (card.supplier->property("shown").toStringList() != names) {
            card.supplier->clear();
            for (const PaintSupplier& supplier : m_offered)
                card.supplier->addItem(supplier.name, supplier.id);
            card.supplier->setProperty("shown", names);
        }
        // Needed after every refill, because adding items to an empty box selects the first one by
        // itself. A line whose supplier is not offered gets -1 and shows an empty box.
        card.supplier->setCurrentIndex(chosen ? card.supplier->findData(chosen->id) : -1);
        card.supplier->setEnabled(!saved);
        card.supplierError->setVisible(m_showErrors && !chosen);
        card.noSuppliers->setVisible(m_store.data().paintSuppliers.isEmpty());
        card.saved->setVisible(saved);
        // Lines that chose A, B and A produce the buttons A and B: one per supplier, in order of
        // first appearance.
        if (chosen && !buttonIds.contains(chosen->id))
            buttonIds.append(chosen->id);
    }
    m_confirm->setVisible(anyOpen);
    m_confirmError->setVisible(anyOpen && m_showErrors && !m_openOrdersConfirmed);

    QStringList buttonTexts;
    // The supplier is found for each of these ids, since they were collected from m_offered during
    // this same pass.
    for (const QString& id : buttonIds)
        buttonTexts.append(id + offeredSupplier(id)->name);
    if (buttonTexts.join(QLatin1Char('|')) != m_supplierButtonsShown) {
        m_supplierButtonsShown = buttonTexts.join(QLatin1Char('|'));
        QLayout* row = m_supplierButtons->layout();
        while (QLayoutItem* item = row->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // deleteLater() acts only when control returns to the event loop, so the old
                // button is hidden at once. Deleting it directly would be wrong, as this code can
                // run inside that button's own clicked signal. The layout item came out of
                // takeAt() and must be deleted here.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        for (const QString& id : buttonIds) {
            auto* prepare =
                new QPushButton(QStringLiteral("Przygotuj e-mail — ") + offeredSupplier(id)->name, m_supplierButtons);
            prepare->setObjectName(QStringLiteral("paint-reorder-prepare"));
            prepare->setProperty("variant", QStringLiteral("filled"));
            row->addWidget(prepare);
            connect(prepare, &QPushButton::clicked, this,
                    [this, id] { startDetached(prepareSupplierEmail(id), this); });
        }
    }
    m_supplierButtons->setVisible(!buttonIds.isEmpty());
    m_chooseSuppliers->setVisible(buttonIds.isEmpty() && !m_lines.isEmpty());
}

void PaintReorderSheet::renderOpenOrders(int index, const QList<PowderPurchaseOrder>& open)
{
    Card& card = m_cards[index];
    QStringList signature;
    for (const PowderPurchaseOrder& order : open)
        signature.append(order.id + openOrderText(order));
    // Compares id, date, quantity and status text, so the rows stay untouched while none of these
    // change.
    if (signature.join(QLatin1Char('|')) == card.openSignature)
        return;
    card.openSignature = signature.join(QLatin1Char('|'));
    QLayout* list = card.openOrders->layout();
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const PowderPurchaseOrder& order : open) {
        auto* row = new QWidget(card.openOrders);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(textLine(openOrderText(order), row), 1);
        auto* remove = new QPushButton(QStringLiteral("Usuń szkic"), row);
        remove->setObjectName(QStringLiteral("paint-reorder-delete-draft"));
        line->addWidget(remove);
        list->addWidget(row);
        // Each button holds its own copy of the order, because the list passed in does not outlive
        // this call. The row is not removed here; it goes when a later render() finds the order
        // missing.
        connect(remove, &QPushButton::clicked, this, [this, order] {
            QPointer<PaintReorderSheet> self = this;
            QCoro::Task<std::optional<QString>> removal = m_store.deletePowderPurchaseOrder(order);
            // The page and the task are passed as parameters, not captured: parameters are kept in
            // the coroutine frame, whereas captures would vanish with this temporary lambda at the
            // first suspension.
            startDetached(
                [](QPointer<PaintReorderSheet> page, QCoro::Task<std::optional<QString>> task) -> QCoro::Task<void> {
                    const std::optional<QString> error = co_await std::move(task);
                    if (error && page && page->isVisible())
                        showSnackBar(page, *error, true);
                }(self, std::move(removal)),
                this);
        });
    }
}

// Every check comes before the dialog opens, and each failed one ends the call without a message
// box, because render() has already made the hints on the page visible. Nothing is stored until
// the dialog runs its step.
QCoro::Task<void> PaintReorderSheet::prepareSupplierEmail(QString supplierId)
{
    // Stays on from now on, so later corrections update the hints as the user types.
    m_showErrors = true;
    render();
    if (!accessValid())
        co_return;
    QList<int> chosen;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).supplierId == supplierId)
            chosen.append(i);
    }
    if (chosen.isEmpty())
        co_return;
    for (const int i : chosen) {
        if (reorderQuantityError(m_lines.at(i).quantityText))
            co_return;
    }
    // Without the confirmation, an open quantity on one of these lines stops the call; open orders
    // for another supplier's lines do not.
    if (!m_openOrdersConfirmed) {
        for (const int i : chosen) {
            const PaintReorderLine& line = m_lines.at(i);
            if (openQuantityKg(m_store.data().powderPurchaseOrders, line.line.powder ? line.line.powder->id : QString(),
                               line.draftId)
                > 0)
                co_return;
        }
    }
    // Searched in the store's current list, so the e-mail address is the present one and a
    // supplier removed meanwhile ends the call.
    std::optional<PaintSupplier> supplier;
    for (const PaintSupplier& candidate : m_store.data().paintSuppliers) {
        if (candidate.id == supplierId)
            supplier = candidate;
    }
    if (!supplier)
        co_return;
    // Taken once, so all drafts behind one message carry the same time.
    const Instant now = Clock::nowLocal();
    QList<PowderPurchaseOrder> drafts;
    QStringList lines;
    for (const int i : chosen) {
        const PaintReorderLine& line = m_lines.at(i);
        drafts.append(reorderDraft(line, supplierId, now));
        // The text uses the quantity from the draft just built, not the typed one, so the message
        // and the stored order cannot differ.
        lines.append(describeWithQuantity(*line.line.powder, drafts.last().quantityKg));
    }
    const SupplierOrderMessage message = buildSupplierOrderMessage(orderingCompanyOf(m_store.data()), lines);
    QPointer<PaintReorderSheet> self = this;
    // The dialog decides when this runs, possibly after the page has closed, so it holds a
    // QPointer and its own copy of the drafts. Running it again hands over the same drafts.
    BeforeSendStep step = [self, drafts] { return saveDraftsOfPage(self, drafts); };
    QCoro::Task<void> dialog =
        showSupplierOrderEmailDialog(this, message.body, supplier->email, std::move(step), message.subject, m_openUrl);
    co_await std::move(dialog);
    if (self)
        self->render();
}

// Passes the drafts on together with m_savedDraftIds, so that opening the message again does not
// store the same draft twice.
QCoro::Task<std::optional<QString>> PaintReorderSheet::saveReorderDrafts(QList<PowderPurchaseOrder> drafts)
{
    QPointer<PaintReorderSheet> self = this;
    QCoro::Task<std::optional<QString>> saving =
        saveOrdersOnce(std::move(drafts), m_savedDraftIds, storePurchaseOrderSave(m_store),
                       [self] { return self && self->accessValid(); });
    std::optional<QString> error = co_await std::move(saving);
    // Locks the cards whose drafts are now saved. The result is returned even without the page,
    // because the dialog's step still waits for it.
    if (self)
        self->render();
    co_return error;
}

} // namespace tinctoria
