/*
 * Fills the editor's held values, keyed texts and line rows from a stored document or a new draft,
 * and carries the simple edits made to them afterwards. open() copies m_document into separate
 * members, and the setters here change those copies, not m_document itself. Edits that alter the
 * invoice end in markChanged(), which clears the preview tick, restarts the save timer and
 * announces the change; the layout setters and the preview tick go only through notify(). Both the
 * timer start and the signal depend on m_shown, which release() turns off.
 */
#include "invoices/editor/InvoiceEditorState.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "invoices/editor/InvoiceMapText.h"
#include "invoices/editor/NewInvoiceDraft.h"
#include "invoices/editor/OrderDefaultLines.h"
#include "invoices/model/SettlementInvoices.h"
#include "store/AppStore.h"

namespace tinctoria {

namespace {

QDate today() { return Clock::nowLocal().toDateTime().date(); }

// A stored date text read back; a text that is no date (only a damaged document has one) reads as today.
QDate documentDate(const QString& text)
{
    // An impossible day such as "2024-02-30" parses to an invalid date, and so does an empty text;
    // both then become today.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : today();
}

} // namespace

// open() fills m_texts with these same 13 keys one by one, and setText() ignores a key that is not
// there, so a new text field has to be added in both places.
const QStringList& InvoiceEditorState::textKeys()
{
    static const QStringList keys = {
        QStringLiteral("sellerName"),      QStringLiteral("sellerAddress"),   QStringLiteral("sellerNip"),
        QStringLiteral("buyerName"),       QStringLiteral("buyerAddress"),    QStringLiteral("buyerNip"),
        QStringLiteral("account"),         QStringLiteral("notes"),           QStringLiteral("exemption"),
        QStringLiteral("reason"),          QStringLiteral("duplicateReason"), QStringLiteral("recipientName"),
        QStringLiteral("recipientAddress")};
    return keys;
}

InvoiceEditorState::InvoiceEditorState(InvoiceEditorInputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    // Single shot with a restart on each change: the save runs once, 900 ms after the last edit,
    // not once per keystroke.
    m_autosaveTimer.setSingleShot(true);
    m_autosaveTimer.setInterval(autosaveDelayMs);
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] {
        QCoro::Task<void> saving = autosaveDraft();
        startDetached(std::move(saving), this);
    });
}

InvoiceEditorState::~InvoiceEditorState() { release(); }

void InvoiceEditorState::release()
{
    // Cleared along with the timer stop, because a later markChanged() would otherwise start the
    // timer again.
    m_shown = false;
    m_autosaveTimer.stop();
}

void InvoiceEditorState::notify()
{
    if (m_shown)
        emit changed();
}

void InvoiceEditorState::makeNewDraft()
{
    // The settings' exemption text is set over whatever the new draft came with; open() then reads
    // it into the "exemption" field.
    m_document = newInvoiceDraft(QStringLiteral("invoice"), m_inputs.settings, m_inputs.store->data(), today());
    m_document.exemption = invoiceMapText(m_inputs.settings, "exemption");
}

void InvoiceEditorState::open()
{
    // Set before the document is read, so a stored document whose basis is absent or not a string
    // ends up with "A".
    m_exemptionBasisType = QStringLiteral("A");
    if (m_inputs.document) {
        m_document = *m_inputs.document;
        const Json basis = json::valueOrNull(m_document.extras, "exemptionBasisType");
        if (basis.is_string())
            m_exemptionBasisType = json::qstr(basis.get<std::string>());
    } else {
        makeNewDraft();
    }
    m_step = clientStep;

    // A reference into m_document, not a copy: once m_document is reassigned below, it shows the
    // new extras.
    const Json& extras = m_document.extras;
    m_kind = m_document.kind;
    m_mpp = json::isTrue(extras, "mpp");
    const Json language = json::valueOrNull(extras, "language");
    m_language = language.is_string() ? json::qstr(language.get<std::string>()) : QStringLiteral("pl");
    m_currency = m_document.currency();
    m_fxConfirmed = json::isTrue(extras, "fxConfirmed");
    m_exchangeRate = Json::object();
    // Only keys that are present are copied, so a missing part of the rate stays missing in
    // m_exchangeRate instead of turning into a null entry.
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"}) {
        if (extras.is_object() && extras.contains(key))
            m_exchangeRate[key] = extras.at(key);
    }

    // A draft takes the workshop's current logo; a document that carries one keeps the look it was made with.
    const Json logo = json::valueOrNull(m_inputs.settings, "invoiceLogo");
    // The test is for the key, not its value: a draft whose "logo" is null still counts as
    // carrying one. Documents in any other state are left as they are.
    if (m_document.state == u"draft" && !(extras.is_object() && extras.contains("logo")) && logo.is_string()) {
        // Starts from the existing extras so their other entries are passed on with the logo;
        // extras that are no object are replaced by an empty one, since a key could not be set on
        // them.
        Json withLogo = m_document.extras.is_object() ? m_document.extras : Json::object();
        withLogo["logo"] = logo;
        m_document = m_document.copyWith(Json{{"extras", withLogo}});
    }

    // A correction without its original lines takes them, and the original issue date, from the
    // register document with the matching id. When none matches, the original lines stay empty.
    if (m_kind == u"correction" && m_document.originalLines.isEmpty()) {
        for (const Invoice& candidate : m_inputs.documents) {
            if (candidate.id != m_document.originalId)
                continue;
            json::MapBuilder overlay(2);
            overlay.add("originalLines", invoiceLinesToJson(candidate.lines));
            overlay.add("originalIssueDate", json::value(candidate.issueDate));
            m_document = m_document.copyWith(overlay.take());
            break;
        }
    }

    // Read only now, after the logo and the original lines may have replaced m_document.
    m_method = m_document.method;
    m_orderId = m_document.orderId;
    m_orderNumber = m_document.orderNumber;
    m_issueDate = documentDate(m_document.issueDate);
    m_saleDate = documentDate(m_document.saleDate);
    m_dueDate = documentDate(m_document.dueDate);

    m_texts.clear();
    m_texts.insert(QStringLiteral("sellerName"), invoiceMapText(m_document.seller, "name"));
    m_texts.insert(QStringLiteral("sellerAddress"), invoiceMapText(m_document.seller, "address"));
    m_texts.insert(QStringLiteral("sellerNip"), invoiceMapText(m_document.seller, "nip"));
    m_texts.insert(QStringLiteral("buyerName"), invoiceMapText(m_document.buyer, "name"));
    m_texts.insert(QStringLiteral("buyerAddress"), invoiceMapText(m_document.buyer, "address"));
    m_texts.insert(QStringLiteral("buyerNip"), invoiceMapText(m_document.buyer, "nip"));
    m_texts.insert(QStringLiteral("account"), m_document.account);
    m_texts.insert(QStringLiteral("notes"), m_document.notes);
    m_texts.insert(QStringLiteral("exemption"), m_document.exemption);
    m_texts.insert(QStringLiteral("reason"), m_document.reason);
    m_texts.insert(QStringLiteral("duplicateReason"), m_document.duplicateReason);
    m_texts.insert(QStringLiteral("recipientName"), invoiceMapText(m_document.extras, "recipientName"));
    m_texts.insert(QStringLiteral("recipientAddress"), invoiceMapText(m_document.extras, "recipientAddress"));

    m_rows.clear();
    // The final case is tested first because a correction of a final invoice can pass
    // isCorrection() too, and would then show its replacement lines instead of the contract lines.
    const QList<InvoiceLine> lines = isFinalOrFinalCorrection() ? m_document.contractLines()
                                     : isCorrection()           ? m_document.replacementLines
                                                                : m_document.lines;
    for (const InvoiceLine& line : lines)
        appendRow(line);
    // A correction may open with no rows; other documents get one starter row to type into.
    if (m_rows.isEmpty() && !isCorrection())
        appendRow(newLine(QStringLiteral("Malowanie proszkowe")));

    // The order counts only for a new draft; a stored document keeps its own buyer and lines.
    // Loading replaces the starter row and calls markChanged(), so an editor opened from an order
    // is already changed and its save timer runs. An internal order leaves the starter row in
    // place.
    if (!m_inputs.document && m_inputs.order)
        loadFromOrder(*m_inputs.order);
    notify();
}

bool InvoiceEditorState::isFinalOrFinalCorrection() const
{
    // The namespace is needed: inside the class the bare name finds this member, which takes no
    // arguments, and hides the free function.
    return tinctoria::isFinalOrFinalCorrection(m_kind, m_document);
}

QString InvoiceEditorState::defaultVat() const
{
    const QString vat = invoiceMapText(m_inputs.settings, "vat");
    return vat.isEmpty() ? QStringLiteral("23") : vat;
}

InvoiceLine InvoiceEditorState::newLine(const QString& name) const
{
    // The quantity of 1000 is the "one service" of the declaration, so writing 1 here would not
    // mean one.
    InvoiceLine line;
    line.name = name;
    line.quantity = 1000;
    line.unit = QStringLiteral("usł.");
    line.price = 0;
    line.vat = defaultVat();
    line.discountBps = 0;
    line.priceMode = QStringLiteral("net");
    return line;
}

void InvoiceEditorState::appendRow(const InvoiceLine& line)
{
    // Ids count up from 1 and are not reset when the rows are cleared, so an id kept from a
    // removed row cannot match a newer one.
    m_rows.append(InvoiceLineEditorRow::fromLine(line, m_nextRowId++));
}

// Returns null for an unknown id. The pointer leads into m_rows, so it must not be kept across an
// append or a clear.
InvoiceLineEditorRow* InvoiceEditorState::rowById(int rowId)
{
    for (InvoiceLineEditorRow& row : m_rows) {
        if (row.id == rowId)
            return &row;
    }
    return nullptr;
}

// The row id and the field's enum value joined: row 3 with a field of value 1 gives "row-3-1".
// formErrors() stores row messages under this key, so lookups must build it here too.
QString InvoiceEditorState::rowFieldKey(int rowId, InvoiceLineEditorRow::Field field)
{
    return QStringLiteral("row-%1-%2").arg(rowId).arg(int(field));
}

void InvoiceEditorState::markChanged()
{
    // The tick confirmed the document as it was shown, so an edit takes it back and the issue
    // button closes until it is set again.
    m_changed = true;
    m_previewConfirmed = false;
    if (m_shown)
        m_autosaveTimer.start();
    notify();
}

void InvoiceEditorState::setWideLayout(bool wide)
{
    if (m_wideLayout == wide)
        return;
    // m_step is left alone: step 1 stays valid in the wide layout, where it counts as part of the
    // first chip.
    m_wideLayout = wide;
    notify();
}

void InvoiceEditorState::setRecipientPanelOpen(bool open)
{
    if (m_recipientPanelOpen == open)
        return;
    // Not an edit of the invoice, so nothing is marked changed, yet formErrors() checks the
    // recipient fields only while this is set.
    m_recipientPanelOpen = open;
    notify();
}

void InvoiceEditorState::setMoreOptionsOpen(bool open)
{
    if (m_moreOptionsOpen == open)
        return;
    m_moreOptionsOpen = open;
    notify();
}

QString InvoiceEditorState::rateBasisDate() const
{
    // Issued on 2024-05-10 and sold on 2024-05-08 gives "2024-05-08"; equal dates give that same
    // date.
    return formatDateIso(m_issueDate < m_saleDate ? m_issueDate : m_saleDate);
}

bool InvoiceEditorState::mayHaveForeignCurrency() const
{
    const Json orders = json::valueOrNull(m_document.extras, "orders");
    // A missing, empty or non-array "orders" entry counts as no orders.
    const bool severalOrders = orders.is_array() && !orders.empty();
    return m_kind == u"invoice" && m_orderId.isEmpty() && !severalOrders;
}

bool InvoiceEditorState::canChangeCurrency() const { return mayHaveForeignCurrency() && !m_lookupRunning; }

QList<Invoice> InvoiceEditorState::earlierOrderInvoices() const
{
    QList<Invoice> earlier;
    if (isCorrection() || m_orderId.isEmpty())
        return earlier;
    for (const Invoice& candidate : m_inputs.documents) {
        // Drafts, proformas and corrections do not count, only issued documents of kind "invoice".
        // A non-empty result makes formErrors() ask for the duplicate reason on the preview.
        if (candidate.state == u"issued" && candidate.kind == u"invoice" && candidate.orderId == m_orderId)
            earlier.append(candidate);
    }
    return earlier;
}

bool InvoiceEditorState::hasExemptRow() const
{
    for (const InvoiceLineEditorRow& row : m_rows) {
        if (row.vat == u"zw")
            return true;
    }
    return false;
}

QList<Order> InvoiceEditorState::invoiceableOrders() const
{
    QList<Order> orders;
    for (const Order& order : m_inputs.store->data().orders) {
        if (!order.isInternal)
            orders.append(order);
    }
    return orders;
}

void InvoiceEditorState::setText(const QString& key, const QString& text)
{
    const auto it = m_texts.find(key);
    // An unknown key is ignored, and an unchanged text neither clears the preview tick nor
    // restarts the save.
    if (it == m_texts.end() || *it == text)
        return;
    *it = text;
    markChanged();
}

void InvoiceEditorState::chooseKind(const QString& kind)
{
    m_kind = kind;
    markChanged();
}

void InvoiceEditorState::chooseOrder(const QString& orderId)
{
    if (const std::optional<Order> order = m_inputs.store->orderById(orderId))
        loadFromOrder(*order);
}

void InvoiceEditorState::chooseSavedCustomer(const QString& customerId)
{
    const std::optional<Customer> customer = m_inputs.store->customerById(customerId);
    if (!customer)
        return;
    // Each setText() marks the editor changed by itself, and only where the text differs, so
    // choosing the customer already filled in changes nothing.
    setText(QStringLiteral("buyerName"), customer->name);
    setText(QStringLiteral("buyerAddress"), customer->address);
    setText(QStringLiteral("buyerNip"), customer->taxId);
}

void InvoiceEditorState::loadFromOrder(const Order& order)
{
    if (order.isInternal)
        return;
    m_orderId = order.id;
    m_orderNumber = order.number;
    if (const std::optional<Customer> customer = m_inputs.store->customerForOrder(order)) {
        // Written straight into m_texts so that the single markChanged() at the end covers buyer
        // and lines together. When the order has no customer, the buyer texts typed so far stay.
        m_texts[QStringLiteral("buyerName")] = customer->name;
        m_texts[QStringLiteral("buyerAddress")] = customer->address;
        m_texts[QStringLiteral("buyerNip")] = customer->taxId;
    }
    // The order's lines replace the rows; they are not added to them.
    m_rows.clear();
    for (const InvoiceLine& line : orderDefaultLines(order, defaultVat()))
        appendRow(line);
    markChanged();
}

void InvoiceEditorState::setMethod(const QString& method) { changeHeld(m_method, method); }

void InvoiceEditorState::setExemptionBasisType(const QString& type)
{
    // Marked like every other choice: a basis chosen and then closed would otherwise be lost with the editor.
    changeHeld(m_exemptionBasisType, type);
}

void InvoiceEditorState::setMpp(bool mpp) { changeHeld(m_mpp, mpp); }

void InvoiceEditorState::setLanguage(const QString& language) { changeHeld(m_language, language); }

void InvoiceEditorState::setCurrency(const QString& currency)
{
    // The choice is closed while a rate is being fetched; a rate answered for the old currency is dropped anyway.
    if (!mayHaveForeignCurrency() || m_currency == currency)
        return;
    m_currency = currency;
    // The held rate and its confirmation belong to the old currency. Both are emptied before
    // markChanged(), so a listener never sees the new currency with the old rate.
    m_exchangeRate = Json::object();
    m_fxConfirmed = false;
    markChanged();
}

void InvoiceEditorState::setFxConfirmed(bool confirmed)
{
    if (!isCorrection())
        changeHeld(m_fxConfirmed, confirmed);
}

void InvoiceEditorState::setIssueDate(QDate date) { changeHeld(m_issueDate, date); }

void InvoiceEditorState::setSaleDate(QDate date) { changeHeld(m_saleDate, date); }

void InvoiceEditorState::setDueDate(QDate date) { changeHeld(m_dueDate, date); }

void InvoiceEditorState::setPreviewConfirmed(bool confirmed)
{
    // Goes through notify() and not markChanged(), which would clear the tick just set. While the
    // editor is busy the tick cannot be altered.
    if (m_previewConfirmed == confirmed || m_busy)
        return;
    m_previewConfirmed = confirmed;
    notify();
}

QString InvoiceEditorState::title() const
{
    if (m_kind == u"correction")
        return QStringLiteral("Popraw fakturę");
    if (m_kind == u"final")
        return QStringLiteral("Faktura końcowa");
    if (m_kind == u"proforma")
        return QStringLiteral("Wystaw proformę");
    return QStringLiteral("Wystaw fakturę");
}

} // namespace tinctoria
