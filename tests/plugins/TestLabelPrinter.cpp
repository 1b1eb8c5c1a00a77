/*
 * Checks when the label printer counts as available and how printing fails without it, using
 * printer names supplied through a callback instead of the machine's own.
 */
#include "support/TestSupport.h"

#include "plugins/label_printer/LabelPrinterPlugin.h"

namespace {

using tinctoria::plugins::LabelPrinterPlugin;

TEST(TestLabelPrinter, AvailableOnlyWithExactlyOnePrinterOfItsName)
{
    // Names must match exactly: another letter case or an added suffix fails, and so does the
    // right name listed twice.
    const struct {
        QStringList printers;
        bool available;
    } rows[] = {
        {{QStringLiteral("Biuro"), QStringLiteral("Supvan_T50_Printer")}, true},
        {{}, false},
        {{QStringLiteral("supvan_t50_printer")}, false},
        {{QStringLiteral("Supvan_T50_Printer (kopia)")}, false},
        {{QStringLiteral("Supvan_T50_Printer"), QStringLiteral("Supvan_T50_Printer")}, false},
    };
    for (const auto& row : rows) {
        const LabelPrinterPlugin printer([&row] { return row.printers; });
        EXPECT_EQ(printer.isAvailable(), row.available) << row.printers.join(u',').toStdString();
    }
}

TEST(TestLabelPrinter, PrintingWithoutThePrinterIsAPluginError)
{
    LabelPrinterPlugin printer([] { return QStringList{QStringLiteral("Biuro")}; });
    // Covers both the call and the running of its task, so the error counts wherever it is thrown.
    EXPECT_THROW(
        tinctoria::test::runTask(printer.printLabel(QByteArrayLiteral("%PDF-1.4"), QStringLiteral("etykieta"))),
        tinctoria::engine::PluginError);
}

} // namespace
