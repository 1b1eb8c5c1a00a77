// Qt's print dialog as the application opens it through its printing plug-in, with Qt's Polish catalogue loaded:
// as it first opens, with its options shown and on their second tab.

#include "GalleryFixture.h"

#include "plugins/printing/PrintingPlugin.h"

#include <QAbstractButton>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace tinctoria::test {
namespace {

class GalleryPrintDialog : public GalleryFixture {};

TEST_F(GalleryPrintDialog, PrintDialog)
{
    // A 40 × 30 mm label, as the order's label dialog sends it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Etykieta ZL/2026/0142"));
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(40, 30), QPageSize::Millimeter), QPageLayout::Landscape,
                                      QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter));
    render(QStringLiteral("print-dialog"),
           [&printer] { return plugins::PrintingPlugin::newPrintDialog(&printer, nullptr); });
    const auto withOptions = [&printer](int tab) {
        QPrintDialog* dialog = plugins::PrintingPlugin::newPrintDialog(&printer, nullptr);
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
        }
        if (auto* tabs = dialog->findChild<QTabWidget*>())
            tabs->setCurrentIndex(tab);
        return dialog;
    };
    render(QStringLiteral("print-dialog-options"), [&withOptions] { return withOptions(0); });
    render(QStringLiteral("print-dialog-options-tab"), [&withOptions] { return withOptions(1); });
}

} // namespace
} // namespace tinctoria::test
