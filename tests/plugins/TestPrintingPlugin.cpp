#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "plugins/printing/PrintingPlugin.h"
#include "shell/QtTranslations.h"
#include "shell/ui/AppTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <functional>

namespace {

using tinctoria::plugins::PrintingPlugin;
using tinctoria::test::processPendingEvents;
using tinctoria::test::runTask;
using tinctoria::test::waitUntil;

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

// One text a user reads in a dialog, with what shows it.
struct Caption {
    QWidget* widget;
    QString text;
};

// Every caption of the dialog's labels, buttons, group boxes and tabs, the choice each drop-down shows, the hint in
// each text field and every tooltip, in the
// order the dialog holds its widgets, so two dialogs built alike list them alike.
QList<Caption> captionsOf(QDialog& dialog)
{
    QList<Caption> captions{{&dialog, dialog.windowTitle()}};
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            captions.append({widget, label->text()});
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            captions.append({widget, button->text()});
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            captions.append({widget, group->title()});
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            captions.append({widget, combo->currentText()});
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            captions.append({widget, line->placeholderText()});
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                captions.append({widget, tabs->tabText(tab)});
        }
        captions.append({widget, widget->toolTip()});
    }
    return captions;
}

// The widgets the dialog shows on one or another of its tabs.
QSet<QWidget*> shownOnAnyTab(QDialog& dialog)
{
    QSet<QWidget*> shown;
    const auto collect = [&] {
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (widget->isVisibleTo(&dialog))
                shown.insert(widget);
        }
    };
    collect();
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            collect();
        }
        tabs->setCurrentIndex(0);
    }
    return shown;
}

// The options are what a workshop opens to pick the sheet: they are looked at too.
void showOptions(QDialog& dialog)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text().contains(QStringLiteral(">>")))
            button->click();
    }
    processPendingEvents();
}

// The print dialog the plug-in opened, once it is shown; null when none shows.
QPrintDialog* shownPrintDialog()
{
    QPrintDialog* dialog = nullptr;
    waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QPrintDialog*>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    });
    return dialog;
}

// Opens the print dialog as the application does and hands it to `look` with its options shown; cancels it after.
void withPrintDialog(const std::function<void(QPrintDialog&)>& look)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    PrintingPlugin printing(&window);
    tinctoria::engine::PrintJob job;
    job.pdf = blackLabelPdf();
    job.jobName = QStringLiteral("Etykieta ZL/2026/0001");
    job.pageSizeMm = QSizeF(40, 30);
    job.marginsMm = QMarginsF(1, 1, 1, 1);
    QCoro::Task<bool> printingTask = printing.printWithDialog(job);
    QPrintDialog* dialog = shownPrintDialog();
    ASSERT_NE(dialog, nullptr);
    showOptions(*dialog);
    look(*dialog);
    dialog->reject();
    EXPECT_FALSE(runTask(std::move(printingTask)));
}

// The dialog's printer is its file output, pointed at a folder that takes no files: the printer refuses the job
// after the user confirmed it. The caller must hear a failure, not the cancel it would read from false.
TEST(TestPrintingPlugin, PrinterThatRefusesTheConfirmedJobIsAFailure)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    PrintingPlugin printing(&window);
    tinctoria::engine::PrintJob job;
    job.pdf = blackLabelPdf();
    job.jobName = QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf");
    QCoro::Task<bool> printingTask = printing.printWithDialog(job);
    QPrintDialog* dialog = shownPrintDialog();
    ASSERT_NE(dialog, nullptr);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isEnabled()) << "the dialog prints to a file on a machine without printers";
    file->setText(QStringLiteral("/proc/tinctoria-protokol.pdf"));
    dialog->accept();
    EXPECT_THROW(runTask(std::move(printingTask)), tinctoria::engine::PluginError);
}

TEST(TestPrintingPlugin, PrintDialogSpeaksPolishWithNothingCut)
{
    // The application's style sheet lets a button shrink to its own minimum, below what its caption needs.
    const QString previousSheet = qApp->styleSheet();
    qApp->setStyleSheet(tinctoria::buildAppTheme().styleSheet);
    const auto restoreSheet = qScopeGuard([&previousSheet] { qApp->setStyleSheet(previousSheet); });
    // Qt's own dialog as it words it without a catalogue, then the dialog as the application opens it.
    if (auto* catalogue = qApp->findChild<QTranslator*>(QStringLiteral("qt-polish-catalogue"))) {
        QCoreApplication::removeTranslator(catalogue);
        delete catalogue;
    }
    QStringList english;
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog qtsOwn(&printer);
        qtsOwn.show();
        showOptions(qtsOwn);
        for (const Caption& caption : captionsOf(qtsOwn))
            english.append(caption.text);
    }
    ASSERT_TRUE(tinctoria::installQtTranslations(*qApp)) << "qtbase_pl.qm of qt6-translations-l10n is missing";

    withPrintDialog([&english](QPrintDialog& dialog) {
        const QList<Caption> polish = captionsOf(dialog);
        ASSERT_EQ(polish.size(), english.size());
        // Names that read the same in both languages: units, sheet sizes, the printer to a file's own name part.
        static const QRegularExpression sameInBoth(
            QStringLiteral(R"(^([^A-Za-z]*|OK|mm|in|pt|CC|DD|A\d+|Didot \(DD\)|Pica \(.*\)|Własny.*|.*\(PDF\).*)$)"));
        const QSet<QWidget*> shown = shownOnAnyTab(dialog);
        int englishLeft = 0;
        for (qsizetype index = 0; index < polish.size(); ++index) {
            const Caption& caption = polish.at(index);
            if (!shown.contains(caption.widget) || sameInBoth.match(caption.text).hasMatch())
                continue;
            if (caption.text == english.at(index)) {
                ++englishLeft;
                ADD_FAILURE() << "English left: " << caption.text.toStdString() << " ("
                              << caption.widget->metaObject()->className() << " "
                              << caption.widget->objectName().toStdString() << ")";
            }
        }
        EXPECT_EQ(englishLeft, 0);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drukowanie"));

        // The Polish captions are longer than the English ones Qt sized the dialog for: none of them is cut, as the
        // dialog opens nor when it is made as small as it goes.
        for (const bool smallest : {false, true}) {
            if (smallest) {
                dialog.resize(1, 1);
                processPendingEvents();
            }
            SCOPED_TRACE(smallest ? "smallest" : "as opened");
            for (const Caption& caption : polish) {
                if (!caption.widget->isVisible() || caption.text.isEmpty())
                    continue;
                if (auto* button = qobject_cast<QAbstractButton*>(caption.widget)) {
                    EXPECT_GE(button->width(), button->sizeHint().width()) << caption.text.toStdString();
                }
                if (auto* label = qobject_cast<QLabel*>(caption.widget); label && !label->wordWrap()) {
                    EXPECT_GE(label->width(), label->sizeHint().width()) << caption.text.toStdString();
                }
                if (auto* combo = qobject_cast<QComboBox*>(caption.widget)) {
                    EXPECT_GE(combo->width(), combo->minimumSizeHint().width()) << caption.text.toStdString();
                }
            }
        }
    });
}

} // namespace
