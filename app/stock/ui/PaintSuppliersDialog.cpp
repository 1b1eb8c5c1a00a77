/*
 * Lists the store's suppliers and lets the user add, edit or delete them. The add button and the
 * row menus start coroutines that work on the store, and none of them touches the rows. The rows
 * follow by another way: the store's changed signal calls render(), which rebuilds them when the
 * supplier list differs from the one last shown.
 */
#include "stock/ui/PaintSuppliersDialog.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/SupplierLogoTile.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Contact person, phone and e-mail that are not empty, joined by " • ".
QString supplierContactLine(const PaintSupplier& supplier)
{
    // Both the test and the joined text use the trimmed value: contact " Anna ", phone "123" and a
    // blank e-mail give "Anna • 123". When all three are blank the result is empty and the row
    // gets no second line.
    QStringList parts;
    for (const QString& text : {supplier.contactPerson, supplier.phone, supplier.email}) {
        if (!text.trimmed().isEmpty())
            parts.append(text.trimmed());
    }
    return parts.join(QStringLiteral(" • "));
}

} // namespace

PaintSuppliersDialog::PaintSuppliersDialog(AppStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("paint-suppliers"));
    auto* frame = new DialogFrame(this, QStringLiteral("Dostawcy farb"), 560);
    m_list = new QWidget(frame->body());
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    frame->bodyLayout()->addWidget(m_list);
    frame->bodyLayout()->addStretch(1);

    QPushButton* close = frame->addCancel(QStringLiteral("paint-suppliers-close"), QStringLiteral("Zamknij"));
    QPushButton* add = frame->addMainAction(QStringLiteral("paint-suppliers-add"), QStringLiteral("Dodaj dostawcę"));
    add->setIcon(appIcon(QStringLiteral("add"), Qt::white));
    // Whether the dialog ends accepted or rejected makes no difference to
    // showPaintSuppliersDialog(), which ignores the result.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, [this] {
        // No supplier means an empty form and a new id.
        QCoro::Task<void> editor = openPaintSupplierEditor(this, m_store, std::nullopt);
        startDetached(std::move(editor), this);
    });
    connect(&m_store, &AppStore::changed, this, &PaintSuppliersDialog::render);
    render();
}

// Runs on each change of the store, also on those that have nothing to do with suppliers, so it
// first compares the list with its own copy.
void PaintSuppliersDialog::render()
{
    const QList<PaintSupplier>& suppliers = m_store.data().paintSuppliers;
    // m_rendered is needed for the first call: with no suppliers in the store, both lists are
    // empty and equal, and without the flag the text for the empty list would not appear.
    if (m_rendered && suppliers == m_shown)
        return;
    m_rendered = true;
    m_shown = suppliers;
    // Taking the first item until none is left empties the layout. The layout item belongs to the
    // caller after takeAt() and is deleted here. Its widget is released with deleteLater(),
    // because the rebuild can be set off by an action from that row's own menu.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (suppliers.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Nie dodano jeszcze dostawcy farb."), m_list);
        empty->setObjectName(QStringLiteral("paint-suppliers-empty"));
        m_rows->addWidget(empty);
        return;
    }
    for (const PaintSupplier& supplier : suppliers) {
        auto* row = new QWidget(m_list);
        row->setObjectName(QStringLiteral("paint-supplier-row"));
        row->setProperty("supplierId", supplier.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(12);
        line->addWidget(new SupplierLogoTile(supplier.logoId, 48, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(supplier.name, row);
        name->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        name->setWordWrap(true);
        texts->addWidget(name);
        if (const QString contact = supplierContactLine(supplier); !contact.isEmpty()) {
            auto* subtitle = new QLabel(contact, row);
            subtitle->setProperty("textRole", QStringLiteral("secondary"));
            subtitle->setWordWrap(true);
            texts->addWidget(subtitle);
        }
        line->addLayout(texts, 1);
        auto* more = new QToolButton(row);
        more->setObjectName(QStringLiteral("paint-supplier-menu"));
        more->setIcon(appIcon(QStringLiteral("more-vertical"), colors::primary));
        more->setIconSize(QSize(20, 20));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        // The button is the parent, since setMenu() does not take ownership. The menu therefore
        // goes away with its row.
        auto* menu = new QMenu(more);
        for (const auto& [value, label] : {std::pair{QStringLiteral("edit"), QStringLiteral("Edytuj")},
                                           std::pair{QStringLiteral("delete"), QStringLiteral("Usuń")}}) {
            QAction* action = menu->addAction(label);
            action->setObjectName(QStringLiteral("paint-supplier-") + value);
            // The supplier is captured by value, so the action works on the record as this row
            // showed it and stays valid when the store's list is replaced.
            connect(action, &QAction::triggered, this, [this, supplier, option = value] {
                QCoro::Task<void> chosen = onSupplierOption(supplier, option);
                startDetached(std::move(chosen), this);
            });
        }
        more->setMenu(menu);
        line->addWidget(more, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
    }
}

// Takes its arguments by value because it is suspended while the editor is open or the deletion
// runs. By then the row and the lambda that started it may have been removed by render(). A value
// other than the two handled does nothing.
QCoro::Task<void> PaintSuppliersDialog::onSupplierOption(PaintSupplier supplier, QString value)
{
    if (value == QLatin1String("edit")) {
        QCoro::Task<void> editor = openPaintSupplierEditor(this, m_store, supplier);
        co_await std::move(editor);
    } else if (value == QLatin1String("delete")) {
        QCoro::Task<std::optional<QString>> removal = m_store.deletePaintSupplier(supplier);
        // Awaited only for its end. A row that was deleted disappears through render(), not from
        // here.
        co_await std::move(removal);
    }
}

QCoro::Task<void> showPaintSuppliersDialog(QWidget* page, AppStore& store)
{
    if (!page)
        co_return;
    QPointer<PaintSuppliersDialog> dialog = new PaintSuppliersDialog(store, page->window());
    // The dialog deletes itself on closing, unlike the editor, whose fields are still read
    // afterwards. Nothing may use it after the wait below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
