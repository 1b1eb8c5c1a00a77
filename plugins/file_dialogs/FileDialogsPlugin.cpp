#include "plugins/file_dialogs/FileDialogsPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QCoro/QCoroSignal>
#include <QFileDialog>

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
    if (!request.filters.empty())
        dialog->setNameFilters(nameFilters(request.filters));
    co_return co_await runDialog(dialog);
}

QCoro::Task<std::optional<QString>> FileDialogsPlugin::saveFile(engine::SaveFileRequest request)
{
    auto* dialog = new QFileDialog(m_parent ? m_parent->window() : nullptr, request.title, request.initialDirectory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.filters.empty())
        dialog->setNameFilters(nameFilters(request.filters));
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    co_return co_await runDialog(dialog);
}

void registerFileDialogsPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<FileDialogsPlugin>(registrar.view()));
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_file_dialogs, tinctoria::plugins::registerFileDialogsPlugin)
