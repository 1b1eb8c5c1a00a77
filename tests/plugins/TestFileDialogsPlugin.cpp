// The save dialog the file-dialog plug-in opens for the application: with Qt's Polish catalogue loaded at start-up
// every caption, button and column of it is Polish.

#include "support/TestSupport.h"

#include "plugins/file_dialogs/FileDialogsPlugin.h"
#include "shell/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

namespace tinctoria::test {
namespace {

TEST(TestFileDialogsPlugin, SaveDialogSpeaksPolish)
{
    ASSERT_TRUE(installQtTranslations(*qApp)) << "qtbase_pl.qm of qt6-translations-l10n is missing";
    QTemporaryDir folder;
    QWidget window;
    window.resize(900, 600);
    window.show();
    plugins::FileDialogsPlugin dialogs(&window);
    engine::SaveFileRequest request;
    request.title = QStringLiteral("Zapisz kopię");
    request.initialDirectory = folder.path();
    request.suggestedName = QStringLiteral("kopia.json");
    request.filters = {engine::FileFilter{QStringLiteral("Kopie Tinctoria"), {QStringLiteral("*.json")}}};
    QCoro::Task<std::optional<QString>> saving = dialogs.saveFile(request);

    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    }));
    processPendingEvents();

    const auto labelText = [dialog](const char* name) {
        auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    };
    // The captions of Qt's own dialog, as the Polish catalogue words them.
    EXPECT_EQ(labelText("lookInLabel"), QStringLiteral("Szukaj w:"));
    EXPECT_EQ(labelText("fileNameLabel"), QStringLiteral("Nazwa &pliku:"));
    EXPECT_EQ(labelText("fileTypeLabel"), QStringLiteral("Pliki rodzaju:"));

    // No English word is left on any caption, button or column heading.
    const QStringList english = {
        QStringLiteral("Look in"),       QStringLiteral("File name"), QStringLiteral("Save"), QStringLiteral("Cancel"),
        QStringLiteral("Files of type"), QStringLiteral("Name"),      QStringLiteral("Size"), QStringLiteral("Type"),
        QStringLiteral("Date Modified"), QStringLiteral("Options")};
    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        shown.append(label->text());
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        shown.append(button->text());
    for (QTreeView* view : dialog->findChildren<QTreeView*>()) {
        for (int column = 0; column < view->model()->columnCount(); ++column)
            shown.append(view->model()->headerData(column, Qt::Horizontal).toString());
    }
    for (const QString& text : shown) {
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        for (const QString& word : english)
            EXPECT_FALSE(plain.startsWith(word)) << plain.toStdString();
    }
    // The Polish headings and names of places are longer than the English samples Qt sizes them for: none is cut.
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QHeaderView* header = details->header();
    for (int section = 0; section < header->count(); ++section)
        EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section))
            << header->model()->headerData(section, Qt::Horizontal).toString().toStdString();
    // And all of them in view at once: the last heading is not cut at the view's edge.
    EXPECT_LE(header->length(), details->viewport()->width());
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));

    EXPECT_TRUE(shown.contains(QStringLiteral("Zapisz"))) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Anuluj"))) << shown.join(QStringLiteral(" | ")).toStdString();

    dialog->reject();
    EXPECT_EQ(runTask(std::move(saving)), std::nullopt);
}

} // namespace
} // namespace tinctoria::test
