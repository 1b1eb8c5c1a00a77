#include "register/ui/accountant/AccountantPackagePreviewDialog.h"

#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "register/ui/DateRangePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/WrappingCheckBox.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int previewWidth = 620;

QLabel* previewText(const QString& text, const QString& role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("textRole", role);
    return label;
}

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

    m_sales = new WrappingCheckBox(QString(), body);
    m_sales->setObjectName(QStringLiteral("accountant-package-sales"));
    m_sales->setChecked(m_work.includeSales);
    connect(m_sales, &QCheckBox::toggled, this, [this](bool on) {
        m_work.includeSales = on;
        render();
    });
    column->addWidget(m_sales);
    column->addWidget(
        previewText(QStringLiteral("CSV i PDF wystawionych dokumentów"), QStringLiteral("secondary"), body));

    m_purchases = new WrappingCheckBox(QString(), body);
    m_purchases->setObjectName(QStringLiteral("accountant-package-purchases"));
    m_purchases->setChecked(m_work.includePurchases);
    m_purchases->setEnabled(m_work.purchases.has_value());
    connect(m_purchases, &QCheckBox::toggled, this, [this](bool on) {
        m_work.includePurchases = on;
        render();
    });
    column->addWidget(m_purchases);
    column->addWidget(
        previewText(QStringLiteral("Zapisane zakupy produkcyjne i rozliczenia"), QStringLiteral("secondary"), body));

    m_purchasesNote = previewText(m_work.purchasesNote.value_or(QString()), QStringLiteral("error"), body);
    m_purchasesNote->setObjectName(QStringLiteral("accountant-package-purchases-note"));
    m_purchasesNote->setVisible(m_work.purchasesNote.has_value());
    column->addWidget(m_purchasesNote);

    column->addWidget(
        previewText(QStringLiteral("Okres według dat wystawienia. Oddzielne foldery Sprzedaż i Zakupy. To "
                                   "pomocniczy eksport, nie JPK. Zakupy obejmują tylko wcześniej pobraną "
                                   "listę; brak XML zatrzyma zapis paczki."),
                    QString(), body));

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
        m_confirmed = true;
        accept();
    });
    render();
}

void AccountantPackagePreviewDialog::render()
{
    const QList<Invoice> sales = salesDocumentsOfPeriod(m_documents, m_work.period);
    const QList<Json> purchases =
        m_work.purchases ? purchasesOfPeriod(m_work.purchases->rows, m_work.period) : QList<Json>();
    m_period->setText(formatDateIso(m_work.period.start) + QStringLiteral(" — ") + formatDateIso(m_work.period.end));
    m_sales->setText(partCountText(QStringLiteral("Sprzedaż"), sales.size()));
    m_purchases->setText(partCountText(QStringLiteral("Zakupy"), purchases.size()));

    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_work.includeSales) {
        for (const Invoice& document : sales) {
            QLabel* label = previewText(salesPreviewLine(document), QString(), m_lines);
            label->setObjectName(QStringLiteral("accountant-package-line"));
            m_linesLayout->addWidget(label);
        }
    }
    if (m_work.includePurchases) {
        for (const Json& row : purchases) {
            QLabel* label = previewText(purchasePreviewLine(row), QString(), m_lines);
            label->setObjectName(QStringLiteral("accountant-package-line"));
            m_linesLayout->addWidget(label);
        }
    }
    m_prepare->setEnabled((m_work.includeSales && !sales.isEmpty())
                          || (m_work.includePurchases && !purchases.isEmpty()));
}

void AccountantPackagePreviewDialog::choosePeriod()
{
    QPointer<AccountantPackagePreviewDialog> self(this);
    auto picking = [](QPointer<AccountantPackagePreviewDialog> dialog) -> QCoro::Task<void> {
        QCoro::Task<std::optional<DateRange>> asking =
            pickDateRange(dialog, QDate(2000, 1, 1), dialog->m_work.period, QDate(2100, 1, 1));
        const std::optional<DateRange> chosen = co_await std::move(asking);
        if (!chosen || !dialog || !dialog->isVisible())
            co_return;
        dialog->m_work.period = *chosen;
        dialog->render();
    };
    startDetached(picking(self), this);
}

QCoro::Task<bool> accountantPackagePreview(QWidget* parent, AccountantPackageWork& work, QList<Invoice> documents)
{
    QPointer<AccountantPackagePreviewDialog> dialog =
        new AccountantPackagePreviewDialog(parent ? parent->window() : nullptr, work, std::move(documents));
    QCoro::Task<bool> showing =
        dialogResult<bool>(dialog, [](AccountantPackagePreviewDialog& preview) { return preview.confirmed(); });
    co_return co_await std::move(showing);
}

} // namespace tinctoria
