// The save dialog the application opens through its file-dialog plug-in, with Qt's Polish catalogue loaded.

#include "GalleryFixture.h"

#include "plugins/file_dialogs/FileDialogsPlugin.h"

#include <QFileDialog>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

class GalleryFileDialogs : public GalleryFixture {};

TEST_F(GalleryFileDialogs, SaveDialog)
{
    QTemporaryDir folder;
    engine::SaveFileRequest request;
    request.title = QStringLiteral("Zapisz kopię danych");
    request.initialDirectory = folder.path();
    request.suggestedName = QStringLiteral("kopia_lakiernia.json");
    request.filters = {engine::FileFilter{QStringLiteral("Kopie Tinctoria"), {QStringLiteral("*.json")}}};
    render(QStringLiteral("save-dialog"),
           [&request] { return plugins::FileDialogsPlugin::newSaveDialog(nullptr, request); });
}

} // namespace
} // namespace tinctoria::test
