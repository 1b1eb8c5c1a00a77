/*
 * Reads the stock movements of one paint and lists them in a dialog. showStockHistory waits for
 * the data first and builds the dialog only when the read succeeded and the page, company and user
 * are still the ones it started with. The constructor then turns each movement into a row, in the
 * order given, and does no loading or sorting. The coroutine ends when the dialog is closed.
 */
#include "stock/ui/StockHistoryDialog.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QWidget* stockMovementRow(const StockMovementEntry& entry, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("stock-movement-row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto* icon = new QLabel(row);
    // Zero is not a decrease: -0.5 gets the minus icon in the error colour, while 0 and 2 get the
    // plus.
    const bool decrease = entry.deltaKg < 0;
    icon->setPixmap(iconPixmap(decrease ? QStringLiteral("minus") : QStringLiteral("plus-circle"),
                               decrease ? colors::error : colors::notice, 22, row->devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(stockMovementTitle(entry), row);
    title->setObjectName(QStringLiteral("stock-movement-title"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    QString details = stockMovementTime(entry);
    // A note made only of blanks adds no second line; any other note is appended untrimmed.
    if (!entry.note.trimmed().isEmpty())
        details += QLatin1Char('\n') + entry.note;
    auto* subtitle = new QLabel(details, row);
    subtitle->setObjectName(QStringLiteral("stock-movement-details"));
    subtitle->setProperty("textRole", QStringLiteral("secondary"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    return row;
}

} // namespace

StockHistoryDialog::StockHistoryDialog(const Powder& paint, const QList<StockMovementEntry>& movements, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("stock-history"));
    auto* frame = new DialogFrame(this, QStringLiteral("Historia ") + paint.ralColor, 560);
    // With no movements this label is the only entry, as the loop below does not run.
    if (movements.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Brak zarejestrowanych ruchów magazynowych."), frame->body());
        empty->setObjectName(QStringLiteral("stock-history-empty"));
        empty->setWordWrap(true);
        frame->bodyLayout()->addWidget(empty);
    }
    for (qsizetype i = 0; i < movements.size(); ++i) {
        // The divider goes before every row but the first, so three rows get two dividers and none
        // trails at the end.
        if (i > 0) {
            auto* divider = new QFrame(frame->body());
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
            frame->bodyLayout()->addWidget(divider);
        }
        frame->bodyLayout()->addWidget(stockMovementRow(movements.at(i), frame->body()));
    }
    // Takes up the spare height, so that a short history stays at the top.
    frame->bodyLayout()->addStretch(1);
    frame->addClose(QStringLiteral("stock-history-close"));
}

QCoro::Task<void> showStockHistory(QWidget* page, AppStore& store, Powder paint)
{
    // The page or the store can be destroyed during the wait. These pointers turn null then, which
    // the plain pointer and the reference would not show.
    QPointer<QWidget> screen = page;
    QPointer<AppStore> alive = &store;
    // Copies of who is asking, taken before the wait, since the store may switch company or user
    // in the meantime.
    const std::optional<QString> company = store.data().companyId;
    const QString user = store.currentUserId();
    QList<StockMovementEntry> movements;
    bool failed = false;
    try {
        QCoro::Task<QList<StockMovementEntry>> loading = loadStockMovements(store, paint.id);
        movements = co_await std::move(loading);
    } catch (...) {
        // Only noted here, so that a failed read passes the same checks as a successful one and no
        // message appears on a page the user has left.
        failed = true;
    }
    // Rows read for another workshop or member are not shown to this one.
    if (!screen || !screen->isVisible() || !alive || alive->data().companyId != company
        || alive->currentUserId() != user)
        co_return;
    if (failed) {
        showSnackBar(screen, stockHistoryFailedText);
        co_return;
    }
    // The whole window is the parent, not just the page.
    QPointer<StockHistoryDialog> dialog = new StockHistoryDialog(paint, movements, screen->window());
    // The dialog deletes itself once closed; nothing reads it after the wait below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
