/*
 * Offers three desktop actions: saving a copy of a file, putting a text on the clipboard and
 * opening the folder of a file. shareFile() is a coroutine around a non-blocking save dialog; it
 * yields the chosen path, or nothing when the user cancels, and throws PluginError when the copy
 * cannot be written.
 */
#include "plugins/sharing/SharingPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace tinctoria::plugins {

SharingPlugin::SharingPlugin(QWidget* parent)
    : m_parent(parent)
{
}

// `file` is taken by value so that it lives in the coroutine frame and its bytes are still there
// after the wait.
QCoro::Task<std::optional<QString>> SharingPlugin::shareFile(engine::SharedFile file)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Only the name part of the offered file name is used, so it cannot point the copy elsewhere.
    const QString suggested = QFileInfo(file.fileName).fileName();
    QPointer<QFileDialog> dialog =
        new QFileDialog(m_parent ? m_parent->window() : nullptr,
                        file.subject.isEmpty() ? QStringLiteral("Zapisz kopię") : file.subject, documents);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!file.mimeType.isEmpty())
        dialog->setMimeTypeFilters({file.mimeType});
    dialog->selectFile(QDir(documents).filePath(suggested));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The QPointer is null if the dialog was deleted during the wait, for example together with
    // its parent window.
    if (!dialog)
        co_return std::nullopt;
    // Deletion waits for the event loop, so selectedFiles() can still be read below.
    dialog->deleteLater();
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;

    const QString target = chosen.first();
    QSaveFile out(target);
    // QSaveFile replaces the target only in commit(), so a failed write leaves an existing file as
    // it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.commit())
        throw engine::PluginError("Cannot write the shared copy to " + target.toStdString() + ": "
                                  + out.errorString().toStdString());
    co_return target;
}

void SharingPlugin::shareText(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

bool SharingPlugin::revealFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // absolutePath() drops the last part: for "/home/u/a.pdf" the folder "/home/u" is opened.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

void registerSharingPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<SharingPlugin>(registrar.view()));
}

} // namespace tinctoria::plugins

TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_sharing, tinctoria::plugins::registerSharingPlugin)
