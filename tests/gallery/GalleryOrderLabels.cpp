// The order label: its dialog (and with a failure message), the printed label itself as the PNG output makes it,
// and the label scan page in both modes.

#include "GalleryFixture.h"

#include "orders/labels/LabelImage.h"
#include "orders/labels/OrderLabelPdf.h"
#include "orders/ui/labels/OrderQrLabelDialog.h"
#include "orders/ui/labels/OrderQrScanScreen.h"
#include "records/Order.h"

#include <QFile>
#include <QLineEdit>

namespace tinctoria::test {
namespace {

// Both the dialog and the PDF builder are given this id, so the pictures of the label dialog and
// of the printed label belong to the same company.
const QString galleryCompany = QStringLiteral("8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11");

// Nothing here comes from the clock or a generated id, so the order is the same on every run. The
// long walk-in name with Polish letters puts the label's text fitting and font to the test.
Order labelledOrder()
{
    Order order;
    order.id = QStringLiteral("5c2e7a10-3b4d-4f6a-9c8e-1d2f3a4b5c6d");
    order.number = QStringLiteral("ZL/2026/0142");
    order.ralColor = QStringLiteral("RAL 7016 Antracyt struktura");
    order.walkInName = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Żółkiewski i Wspólnicy");
    return order;
}

class GalleryOrderLabels : public GalleryFixture {};

TEST_F(GalleryOrderLabels, LabelDialog)
{
    loadWorkshop();
    const Order order = labelledOrder();
    render(QStringLiteral("order-qr-label"),
           [order] { return new OrderQrLabelDialog(order, galleryCompany, std::nullopt, LabelServices{}, nullptr); });
    render(QStringLiteral("order-qr-label-failed"), [order] {
        auto* dialog =
            new OrderQrLabelDialog(order, galleryCompany, QStringLiteral("Jan Kowalczyk"), LabelServices{}, nullptr);
        // Without a label printer the output ends with the dialog's failure message.
        dialog->show();
        // The output task is run before the factory returns the dialog, so its result is already
        // on the dialog when the picture is taken.
        runTask(dialog->printOrderLabel(LabelOutput::labelPrinter));
        return dialog;
    });
}

TEST_F(GalleryOrderLabels, PrintedLabel)
{
    // The macro has to expand to a plain string literal, because the compiler joins it with the
    // literal after it.
    const QString base = QStringLiteral(TINCTORIA_GALLERY_DIR "/order-label-");
    // Each row gives a file name ending and the rotation passed to the PDF builder, so the loop
    // writes order-label-print.png unrotated and order-label-label-printer.png rotated.
    const struct {
        QString name;
        bool rotated;
    } rows[] = {{QStringLiteral("print"), false}, {QStringLiteral("label-printer"), true}};
    for (const auto& row : rows) {
        const QByteArray png =
            labelPngFromPdf(buildSingleOrderLabelPdf(labelledOrder(), galleryCompany, std::nullopt, row.rotated));
        QFile file(base + row.name + QStringLiteral(".png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(png), png.size());
        // An empty array would pass the write check, since 0 bytes written equals a size of 0.
        // Decoding the bytes again as PNG is what shows that a real picture came out.
        EXPECT_TRUE(hasContent(QImage::fromData(png, "PNG"))) << row.name.toStdString();
    }
}

TEST_F(GalleryOrderLabels, ScanScreen)
{
    for (const bool batch : {false, true}) {
        render(batch ? QStringLiteral("qr-scan-batch") : QStringLiteral("qr-scan-order"), [batch] {
            auto* host = new QWidget;
            // The screen is a child of the host, so whoever deletes the returned host deletes
            // both.
            auto* screen = new OrderQrScanScreen(batch, host);
            // Only the single-order mode gets a number typed in. The field is found by its object
            // name, so a rename in the screen has to be repeated here.
            if (!batch)
                screen->findChild<QLineEdit*>(QStringLiteral("order-qr-scan-field"))
                    ->setText(QStringLiteral("ZL/2026/0142"));
            return host;
        });
    }
}

} // namespace
} // namespace tinctoria::test
