#include "plugins/file_dialogs/FileDialogsPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace tinctoria::plugins {

namespace {

struct DialogDeleter {
    void operator()(QFileDialog* dialog) const
    {
        if (dialog)
            dialog->deleteLater();
    }
};

// Opens the dialog without a nested event loop and waits for its answer.
QCoro::Task<std::optional<QString>> runDialog(QPointer<QFileDialog> dialog)
{
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    std::unique_ptr<QFileDialog, DialogDeleter> owner(dialog.data());
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

// Qt's catalogue words the buttons of its own dialog as "Zachowaj" and "Otwórz"; the application says "Zapisz"
// everywhere else, so the dialog says it too.
void setPolishButtons(QFileDialog& dialog, const QString& accept)
{
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Anuluj"));
}

// What the file dialog leaves of the screen's width beside its list of places and the view: margins and the splitter.
constexpr int screenMargin = 80;

// Qt sizes the detail columns and the list of places for English samples ("Date Modified", "Computer"); the Polish
// headings and names are longer and would be cut. Qt's own dialog only: a desktop's native one has neither view.
void fitPolishTexts(QFileDialog& dialog)
{
    dialog.ensurePolished();
    int placesWidth = 0;
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        // The widest name with its icon, the frame and a scroll bar that may appear beside the names.
        const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth()
                           + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        places->setMinimumWidth(std::max(places->minimumWidth(), needed));
        placesWidth = places->minimumWidth();
    }
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        for (int section = 0; section < header->count(); ++section)
            header->resizeSection(section, std::max(header->sectionSize(section), header->sectionSizeHint(section)));
        // The wider columns no longer fit the dialog's first size: the view asks for the width of all of them, so
        // the dialog opens wide enough to show them, as far as the screen leaves room beside the list of places.
        const int columns =
            header->length() + 2 * details->frameWidth() + details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QScreen* screen = dialog.screen();
        const int room = screen ? screen->availableGeometry().width() - placesWidth - screenMargin : columns;
        details->setMinimumWidth(std::max(details->minimumWidth(), std::min(columns, room)));
    }
}

} // namespace

FileDialogsPlugin::FileDialogsPlugin(QWidget* parent)
    : m_parent(parent)
{
}

QStringList FileDialogsPlugin::nameFilters(const std::vector<engine::FileFilter>& filters)
{
    QStringList result;
    for (const engine::FileFilter& filter : filters)
        result.append(filter.name % QStringLiteral(" (") % filter.patterns.join(QLatin1Char(' ')) % QLatin1Char(')'));
    return result;
}

QCoro::Task<std::optional<QString>> FileDialogsPlugin::openFile(engine::OpenFileRequest request)
{
    auto* dialog = new QFileDialog(m_parent ? m_parent->window() : nullptr, request.title, request.initialDirectory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    setPolishButtons(*dialog, QStringLiteral("Otwórz"));
    if (!request.filters.empty())
        dialog->setNameFilters(nameFilters(request.filters));
    fitPolishTexts(*dialog);
    co_return co_await runDialog(dialog);
}

QFileDialog* FileDialogsPlugin::newSaveDialog(QWidget* parent, const engine::SaveFileRequest& request)
{
    auto* dialog = new QFileDialog(parent, request.title, request.initialDirectory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    setPolishButtons(*dialog, QStringLiteral("Zapisz"));
    if (!request.filters.empty())
        dialog->setNameFilters(nameFilters(request.filters));
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    fitPolishTexts(*dialog);
    return dialog;
}

QCoro::Task<std::optional<QString>> FileDialogsPlugin::saveFile(engine::SaveFileRequest request)
{
    co_return co_await runDialog(newSaveDialog(m_parent ? m_parent->window() : nullptr, request));
}

void registerFileDialogsPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<FileDialogsPlugin>(registrar.view()));
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_file_dialogs, tinctoria::plugins::registerFileDialogsPlugin)
