/*
 * Lets the user adjust a package run before it is built: the period, the sales part and the
 * purchases part. The controls write straight into the caller's AccountantPackageWork, then call
 * render(), which works out the counts, the lines and the state of the main button from it again.
 * Cancelling does not undo these changes; it only makes the answer false. The work is held by
 * reference, so it must outlive the dialog.
 */
#include "register/ui/accountant/AccountantPackagePreviewDialog.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/LayoutItems.h"
#include "shell/ui/TextLabel.h"
#include "shell/ui/WrappingCheckBox.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int previewWidth = 620;

// partCountText("Sprzedaż", 12) gives "Sprzedaż · 12 dokumentów".
QString partCountText(const QString& part, qsizetype count)
{
    return part + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" dokumentów");
}

} // namespace

AccountantPackagePreviewDialog::AccountantPackagePreviewDialog(QWidget* parent, AccountantPackageWork& work,
                                                               QList<Invoice> documents)
    : QDialog(parent)
    , m_work(work)
    , m_documents(std::move(documents))
{
    setObjectName(QStringLiteral("accountant-package-preview"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Paczka dla księgowej — podgląd"), previewWidth);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();

    m_period = new QPushButton(appIcon(QStringLiteral("calendar-check"), colors::primary), QString(), body);
    m_period->setObjectName(QStringLiteral("accountant-package-period"));
    connect(m_period, &QPushButton::clicked, this, &AccountantPackagePreviewDialog::choosePeriod);
    column->addWidget(m_period, 0, Qt::AlignLeft);

    // A part's check box with its subtitle; ticking it changes the work's flag and redraws the lines.
    const auto part = [&](const QString& objectName, bool& flag, const QString& subtitle) {
        auto* box = new WrappingCheckBox(QString(), body);
        box->setObjectName(objectName);
        // The box takes its state before toggled is connected. The other way round, a flag that is
        // already true would run render() while m_lines and m_prepare are not yet set.
        box->setChecked(flag);
        // The capture refers to the work's own field, not to the parameter, so it stays valid
        // after part() returns for as long as the work lives.
        connect(box, &QCheckBox::toggled, this, [this, &flag](bool on) {
            flag = on;
            render();
        });
        column->addWidget(box);
        column->addWidget(textLabel(subtitle, body, QStringLiteral("secondary")));
        return box;
    };
    m_sales = part(QStringLiteral("accountant-package-sales"), m_work.includeSales,
                   QStringLiteral("CSV i PDF wystawionych dokumentów"));
    m_purchases = part(QStringLiteral("accountant-package-purchases"), m_work.includePurchases,
                       QStringLiteral("Zapisane zakupy produkcyjne i rozliczenia"));
    // Without opened purchases the box cannot be changed, but its flag is left as it was. render()
    // then counts an empty list, so a flag that is still true adds no lines and cannot enable the
    // main button.
    m_purchases->setEnabled(m_work.purchases.has_value());

    m_purchasesNote = textLabel(m_work.purchasesNote.value_or(QString()), body, QStringLiteral("error"),
                                QStringLiteral("accountant-package-purchases-note"));
    m_purchasesNote->setVisible(m_work.purchasesNote.has_value());
    column->addWidget(m_purchasesNote);

    column->addWidget(
        textLabel(QStringLiteral("Okres według dat wystawienia. Oddzielne foldery Sprzedaż i Zakupy. To pomocniczy "
                                 "eksport, nie JPK. Zakupy obejmują tylko wcześniej pobraną listę; brak XML zatrzyma "
                                 "zapis paczki."),
                  body));

    m_lines = new QWidget(body);
    m_linesLayout = new QVBoxLayout(m_lines);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(4);
    column->addWidget(m_lines);
    column->addStretch(1);

    frame->addCancel(QStringLiteral("accountant-package-cancel"));
    m_prepare =
        frame->addMainAction(QStringLiteral("accountant-package-prepare"), QStringLiteral("Przygotuj i zapisz ZIP"));
    connect(m_prepare, &QPushButton::clicked, this, [this] {
        // Set before accept(), so the flag is already true when the result is read; a dismissal
        // never passes here and leaves it false.
        m_confirmed = true;
        accept();
    });
    render();
}

void AccountantPackagePreviewDialog::render()
{
    // Both parts are filtered by period whether ticked or not, so an unticked part still shows its
    // count. With 5 sales unticked and 2 purchases ticked, the captions say 5 and 2 while the list
    // holds 2 lines.
    const QList<Invoice> sales = salesDocumentsOfPeriod(m_documents, m_work.period);
    const QList<PurchaseInvoiceMeta> purchases =
        m_work.purchases ? purchasesOfPeriod(m_work.purchases->rows, m_work.period) : QList<PurchaseInvoiceMeta>();
    m_period->setText(formatDateIso(m_work.period.start) + QStringLiteral(" — ") + formatDateIso(m_work.period.end));
    m_sales->setText(partCountText(QStringLiteral("Sprzedaż"), sales.size()));
    m_purchases->setText(partCountText(QStringLiteral("Zakupy"), purchases.size()));

    deleteLayoutItems(m_linesLayout);
    if (m_work.includeSales) {
        for (const Invoice& document : sales) {
            m_linesLayout->addWidget(
                textLabel(salesPreviewLine(document), m_lines, QString(), QStringLiteral("accountant-package-line")));
        }
    }
    if (m_work.includePurchases) {
        for (const PurchaseInvoiceMeta& row : purchases) {
            m_linesLayout->addWidget(
                textLabel(purchasePreviewLine(row), m_lines, QString(), QStringLiteral("accountant-package-line")));
        }
    }
    // At least one ticked part must have a document. Sales ticked with 0 documents beside 4
    // unticked purchases leave the button disabled.
    m_prepare->setEnabled((m_work.includeSales && !sales.isEmpty())
                          || (m_work.includePurchases && !purchases.isEmpty()));
}

void AccountantPackagePreviewDialog::choosePeriod()
{
    QPointer<AccountantPackagePreviewDialog> self(this);
    // The lambda captures nothing and takes the dialog as a parameter, because parameters are
    // copied into the coroutine's frame while captures stay in the closure. That closure ends when
    // choosePeriod() returns, with the picker still open.
    auto picking = [](QPointer<AccountantPackagePreviewDialog> dialog) -> QCoro::Task<void> {
        QCoro::Task<std::optional<DateRange>> asking =
            pickDateRange(dialog, QDate(2000, 1, 1), dialog->m_work.period, QDate(2100, 1, 1));
        const std::optional<DateRange> chosen = co_await std::move(asking);
        // While the picker was open, this dialog may have been destroyed, which empties the
        // pointer, or closed but not yet deleted, which leaves it invisible. In both cases a late
        // choice is dropped, because the caller may already be using the work.
        if (!chosen || !dialog || !dialog->isVisible())
            co_return;
        dialog->m_work.period = *chosen;
        dialog->render();
    };
    startDetached(picking(self), this);
}

// The caller must keep work alive until the task finishes, as the dialog edits it throughout; the
// documents are moved into the dialog. A null parent gives a dialog without a parent window.
QCoro::Task<bool> accountantPackagePreview(QWidget* parent, AccountantPackageWork& work, QList<Invoice> documents)
{
    QPointer<AccountantPackagePreviewDialog> dialog =
        new AccountantPackagePreviewDialog(parent ? parent->window() : nullptr, work, std::move(documents));
    QCoro::Task<bool> showing =
        dialogResult<bool>(dialog, [](AccountantPackagePreviewDialog& preview) { return preview.confirmed(); });
    co_return co_await std::move(showing);
}

} // namespace tinctoria
