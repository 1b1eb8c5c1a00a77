#include "support/TestSupport.h"

#include "plugins/printing/PrintingPlugin.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

using tinctoria::plugins::PrintingPlugin;

constexpr double pointsPerMm = 72.0 / 25.4;

// A 40 × 30 mm page painted black to its edges.
QByteArray blackLabelPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(40, 30), QPageSize::Millimeter), QPageLayout::Landscape,
                                     QMarginsF(), QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height()) * 2), Qt::black);
    painter.end();
    return bytes;
}

QSizeF pageSizeMm(QPdfDocument& document) { return document.pagePointSize(0) / pointsPerMm; }

// How dark the first page is `mm` from its top left corner, on white paper (0 white, 255 black).
int darknessAt(QPdfDocument& document, QPointF mm)
{
    constexpr double pixelsPerPoint = 4.0;
    QImage paper((document.pagePointSize(0) * pixelsPerPoint).toSize(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, document.render(0, paper.size()));
    return 255 - qGray(paper.pixel((mm * pointsPerMm * pixelsPerPoint).toPoint()));
}

// The job as the label dialog gives it to the print dialog: the sheet's size with 1 mm margins, which the label's
// page already has inside it.
TEST(TestPrintingPlugin, PagesArePrintedAtTheirActualSizeFromTheSheetsCorner)
{
    const QByteArray label = blackLabelPdf();
    QBuffer labelBuffer;
    labelBuffer.setData(label);
    labelBuffer.open(QIODevice::ReadOnly);
    QPdfDocument labelDocument;
    labelDocument.load(&labelBuffer);
    const QSizeF labelMm = pageSizeMm(labelDocument);

    for (const QSizeF sheetMm : {QSizeF(40, 30), QSizeF(148, 105)}) {
        SCOPED_TRACE(testing::Message() << sheetMm.width() << " x " << sheetMm.height() << " mm");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageLayout(QPageLayout(QPageSize(sheetMm, QPageSize::Millimeter), QPageLayout::Landscape,
                                          QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter));
        ASSERT_TRUE(PrintingPlugin::printPdf(label, printer));

        QPdfDocument printed;
        printed.load(out);
        // The label reaches both corners of its 40 × 30 mm: fitted into the printable area it lost 1 mm of every
        // side to white paper.
        EXPECT_GT(darknessAt(printed, QPointF(0.4, 0.4)), 200);
        EXPECT_GT(darknessAt(printed, QPointF(labelMm.width() - 0.4, labelMm.height() - 0.4)), 200);
        // On a larger sheet it keeps its size instead of being blown up to the sheet.
        if (pageSizeMm(printed).width() > labelMm.width() + 5) {
            EXPECT_LT(darknessAt(printed, QPointF(labelMm.width() + 3, labelMm.height() + 3)), 50);
        }
    }
}

TEST(TestPrintingPlugin, BytesThatAreNoPdfAreAPluginError)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    EXPECT_THROW(PrintingPlugin::printPdf(QByteArrayLiteral("nie PDF"), printer), tinctoria::engine::PluginError);
}

} // namespace
