/*
 * Takes a purchase invoice from a picked file to stock: the file is read to text, the text is
 * parsed into paint lines, the user reviews them, and only an accepted review is booked. The
 * dialogs just hold texts; the coroutine at the end drives them and copies what was typed before
 * it lets them go. Each wait hands control back to the event loop, where the page or a dialog may
 * be destroyed, so both are held by QPointer and tested again after every wait.
 */
#include "stock/ui/PurchaseInvoiceDialogs.h"

#include "base/Errors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/SnackBar.h"
#include "stock/ImportFailureText.h"
#include "stock/ui/CaptionedLine.h"

#include <QCoroSignal>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

QLabel* invoiceNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    return note;
}

// A number field with its unit after it, in one cell of the grid.
QLineEdit* addUnitLine(QGridLayout* grid, int row, int column, QWidget* parent, const QString& objectName,
                       const QString& caption, const QString& text, const QString& unit)
{
    auto* cell = new QVBoxLayout();
    cell->setSpacing(4);
    QLineEdit* field = addCaptionedLine(cell, parent, objectName, caption, text);
    // Typing is limited to nine digits and, after a comma or dot, four more: "31,50" and "31.5"
    // fit, "-5" and "1 000" do not. An empty field or a lone comma matches too, so a match does
    // not prove that there is a number.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}([.,][0-9]{0,4})?")), field));
    auto* withUnit = new QHBoxLayout();
    // The field was placed straight into the cell, but here it has to share a line with its unit.
    // Taking it out of the layout does not delete it or change its parent.
    cell->removeWidget(field);
    withUnit->addWidget(field, 1);
    withUnit->addWidget(new QLabel(unit, parent));
    cell->addLayout(withUnit);
    grid->addLayout(cell, row, column);
    return field;
}

// Wraps the caption and its field in one column, so that the pair takes a single grid cell and the
// caller can count rows and columns by field.
QLineEdit* addGridLine(QGridLayout* grid, int row, int column, QWidget* parent, const QString& objectName,
                       const QString& caption, const QString& text)
{
    auto* cell = new QVBoxLayout();
    cell->setSpacing(4);
    QLineEdit* field = addCaptionedLine(cell, parent, objectName, caption, text);
    grid->addLayout(cell, row, column);
    return field;
}

// The stretch of 1 gives columns added to the same row an equal claim on its width.
QLineEdit* addColumnLine(QHBoxLayout* row, QWidget* parent, const QString& objectName, const QString& caption,
                         const QString& text)
{
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    QLineEdit* field = addCaptionedLine(column, parent, objectName, caption, text);
    row->addLayout(column, 1);
    return field;
}

// Opens the dialog and waits for its answer; false when it was closed otherwise or went away.
QCoro::Task<bool> invoiceDialogAccepted(QPointer<QDialog> dialog)
{
    // open() shows the dialog and returns at once. No event is handled between it and the wait
    // below, so an answer cannot slip past before someone listens for it.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await std::move(finished);
    // The dialog may have been deleted during the wait, so the pointer is tested along with the
    // result.
    co_return dialog&& result == QDialog::Accepted;
}

} // namespace

PurchaseInvoiceTextDialog::PurchaseInvoiceTextDialog(const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoice-text-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Nie rozpoznano pozycji farby"), 560);
    frame->bodyLayout()->addWidget(invoiceNote(
        QStringLiteral("Popraw lub wklej tekst pozycji. Wiersz powinien zawierać RAL, ilość w kg i cenę jednostkową, "
                       "np. „Farba RAL 7016 25 kg 31,50”."),
        frame->body()));
    frame->bodyLayout()->addWidget(new QLabel(QStringLiteral("Tekst faktury"), frame->body()));
    m_text = new QPlainTextEdit(text, frame->body());
    m_text->setObjectName(QStringLiteral("invoice-text"));
    m_text->setAccessibleName(QStringLiteral("Tekst faktury"));
    // The height is counted in text lines so that it follows the font. With a line of 16 px, a
    // frame of 1 and a document margin of 4, the extra is 2 + 8 = 10, which gives 122 px for 7
    // lines and 234 px for 14.
    const int line = m_text->fontMetrics().lineSpacing();
    const int chrome = 2 * m_text->frameWidth() + int(2 * m_text->document()->documentMargin());
    m_text->setMinimumHeight(7 * line + chrome);
    m_text->setMaximumHeight(14 * line + chrome);
    frame->bodyLayout()->addWidget(m_text);
    frame->addCancel(QStringLiteral("invoice-text-cancel"));
    QPushButton* retry =
        frame->addMainAction(QStringLiteral("invoice-text-retry"), QStringLiteral("Rozpoznaj ponownie"));
    // Accepting only closes the dialog. The text is parsed again by importPurchaseInvoice, after
    // it has read it through text().
    connect(retry, &QPushButton::clicked, this, &QDialog::accept);
}

QString PurchaseInvoiceTextDialog::text() const { return m_text->toPlainText(); }

PurchaseInvoiceReviewDialog::PurchaseInvoiceReviewDialog(const QList<PurchaseInvoicePowderLine>& lines, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoice-review-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Sprawdź dostawę farby"), 850);
    frame->setHeightShare(0.7);
    QWidget* body = frame->body();
    auto* heading = new QHBoxLayout();
    heading->setSpacing(12);
    // Supplier and invoice number start empty, as nothing from the recognised lines is put into
    // them; they are handed to the booking as typed.
    m_supplier = addColumnLine(heading, body, QStringLiteral("invoice-supplier"), QStringLiteral("Dostawca"), {});
    m_invoiceNumber =
        addColumnLine(heading, body, QStringLiteral("invoice-number"), QStringLiteral("Numer faktury"), {});
    frame->bodyLayout()->addLayout(heading);
    frame->bodyLayout()->addWidget(
        invoiceNote(QStringLiteral("Sprawdź każdą pozycję. Magazyn zmieni się dopiero po zatwierdzeniu."), body));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PurchaseInvoiceRowFields fields = PurchaseInvoiceRowFields::from(lines.at(i));
        auto* divider = new QFrame(body);
        divider->setFrameShape(QFrame::HLine);
        frame->bodyLayout()->addWidget(divider);
        auto* title = new QLabel(QStringLiteral("Pozycja ") + QString::number(i + 1), body);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        frame->bodyLayout()->addWidget(title);
        // The suffix counts from 1 like the title, so the RAL field under "Pozycja 2" is named
        // "invoice-row-ral-2".
        const QString suffix = QStringLiteral("-") + QString::number(i + 1);
        RowFields row;
        auto* nameColumn = new QVBoxLayout();
        nameColumn->setSpacing(4);
        row.name = addCaptionedLine(nameColumn, body, QStringLiteral("invoice-row-name") + suffix,
                                    QStringLiteral("Producent lub nazwa"), fields.name);
        frame->bodyLayout()->addLayout(nameColumn);
        // Two fields a row: four side by side would cut the texts on a narrow window.
        auto* details = new QGridLayout();
        details->setHorizontalSpacing(12);
        details->setVerticalSpacing(8);
        row.ral = addGridLine(details, 0, 0, body, QStringLiteral("invoice-row-ral") + suffix,
                              QStringLiteral("Kolor RAL"), fields.ralColor);
        row.finish = addGridLine(details, 0, 1, body, QStringLiteral("invoice-row-finish") + suffix,
                                 QStringLiteral("Wykończenie"), fields.finish);
        row.quantity = addUnitLine(details, 1, 0, body, QStringLiteral("invoice-row-quantity") + suffix,
                                   QStringLiteral("Ilość"), fields.quantity, QStringLiteral("kg"));
        row.price = addUnitLine(details, 1, 1, body, QStringLiteral("invoice-row-price") + suffix,
                                QStringLiteral("Cena netto/kg"), fields.price, QStringLiteral("zł"));
        frame->bodyLayout()->addLayout(details);
        // Rows are kept in the order of the given lines, and rows() returns them in that order.
        // Only pointers are stored; the fields themselves belong to the dialog's widgets.
        m_rows.append(row);
    }
    frame->addCancel(QStringLiteral("invoice-review-cancel"));
    QPushButton* add = frame->addMainAction(QStringLiteral("invoice-review-add"), QStringLiteral("Dodaj do magazynu"));
    // No field is checked on the way out: the dialog accepts whatever the rows hold at that
    // moment.
    connect(add, &QPushButton::clicked, this, &QDialog::accept);
}

QList<PurchaseInvoiceRowFields> PurchaseInvoiceReviewDialog::rows() const
{
    QList<PurchaseInvoiceRowFields> rows;
    // The values are matched by position: name, RAL, finish, quantity, price. All five are texts,
    // so a changed order would still compile and put them in the wrong fields.
    for (const RowFields& row : m_rows)
        rows.append({row.name->text(), row.ral->text(), row.finish->text(), row.quantity->text(), row.price->text()});
    return rows;
}

QString PurchaseInvoiceReviewDialog::supplier() const { return m_supplier->text(); }

QString PurchaseInvoiceReviewDialog::invoiceNumber() const { return m_invoiceNumber->text(); }

// The store is held by reference across all the waits, so it must outlive the task. The picker is
// taken by value and lives as long as the coroutine does.
QCoro::Task<void> importPurchaseInvoice(QWidget* page, AppStore& store,
                                        std::function<QCoro::Task<std::optional<PickedFile>>(QStringList)> pickFile)
{
    if (!page || !pickFile)
        co_return;
    QPointer<QWidget> shown(page);
    const QString readFailed = QStringLiteral("Nie udało się odczytać faktury: ");
    // Declared outside the try block because its text and file name are needed long after reading
    // is done.
    std::optional<PurchaseInvoiceText> invoice;
    try {
        QCoro::Task<std::optional<PickedFile>> picking =
            pickFile({QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                      QStringLiteral("webp")});
        const std::optional<PickedFile> file = co_await std::move(picking);
        // No file means that the user cancelled the choice, which ends the import without a
        // notice.
        if (!file || !shown)
            co_return;
        // The size is known before anything is read: a huge file is refused without loading it.
        const std::optional<qint64> length = file->length();
        checkPurchaseInvoiceLength(length.value_or(0));
        const std::optional<QByteArray> bytes = file->readBytes();
        if (!bytes)
            throw FormatError(QStringLiteral("Nie można otworzyć pliku."));
        // When the length was not known beforehand, the number of bytes actually read takes its
        // place.
        invoice = readPurchaseInvoice(file->name(), length.value_or(bytes->size()), *bytes);
    } catch (const std::exception& error) {
        // With the page gone there is nothing to show the notice over, but the import ends all the
        // same.
        if (shown)
            showSnackBar(shown, readFailed + importFailureText(error), true);
        co_return;
    }

    QList<PurchaseInvoicePowderLine> lines = parsePurchaseInvoiceText(invoice->text);
    if (lines.isEmpty()) {
        QPointer<PurchaseInvoiceTextDialog> textDialog = new PurchaseInvoiceTextDialog(invoice->text, shown->window());
        QCoro::Task<bool> asking = invoiceDialogAccepted(textDialog.data());
        const bool retry = co_await std::move(asking);
        // The text is copied before the dialog is released, and the release comes before the test
        // below so that a cancelled dialog is freed as well.
        const QString edited = textDialog ? textDialog->text() : QString();
        if (textDialog)
            textDialog->deleteLater();
        if (!retry || !shown)
            co_return;
        lines = parsePurchaseInvoiceText(edited);
        // There is one retry only: a corrected text that still yields no line ends the import, and
        // the user has to start again from the file.
        if (lines.isEmpty()) {
            showSnackBar(shown, QStringLiteral("Nadal nie znaleziono pozycji RAL z ilością w kg."));
            co_return;
        }
    }

    // At least one line exists by now, so the review never opens empty.
    QPointer<PurchaseInvoiceReviewDialog> review = new PurchaseInvoiceReviewDialog(lines, shown->window());
    QCoro::Task<bool> reviewing = invoiceDialogAccepted(review.data());
    const bool accepted = co_await std::move(reviewing);
    if (!review)
        co_return;
    // The texts must be copied here: the booking below waits, and the dialog is deleted once the
    // event loop runs.
    const QList<PurchaseInvoiceRowFields> rows = review->rows();
    const QString supplier = review->supplier();
    const QString invoiceNumber = review->invoiceNumber();
    review->deleteLater();
    // An accepted review books nothing if the page has gone in the meantime.
    if (!accepted || !shown)
        co_return;
    QCoro::Task<int> booking = bookPurchaseInvoiceRows(store, rows, supplier, invoiceNumber, invoice->fileName);
    const int booked = co_await std::move(booking);
    // Closing the page during the booking does not stop it; only this notice is left out.
    if (shown)
        showSnackBar(shown,
                     QStringLiteral("Dodano ") + QString::number(booked) + QStringLiteral(" pozycji do magazynu."));
}

} // namespace tinctoria
