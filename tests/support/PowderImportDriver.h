#pragma once
// Drives the catalogue import screen offscreen: files handed to its open dialog from a temporary folder, saves
// recorded instead of written, and the confirmation answered as the user would.

#include "support/RunTask.h"
#include "support/WidgetDriving.h"

#include "shell/ui/ConfirmDialog.h"
#include "stock/ui/PaintStockServices.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace tinctoria::test {

struct SavedBytes {
    QStringList extensions;
    QByteArray bytes;
    QString suggestedName;
};

inline QCoro::Task<std::optional<PickedFile>> handOverFile(std::optional<PickedFile> file) { co_return file; }
inline QCoro::Task<std::optional<QString>> recordSave(std::shared_ptr<QList<SavedBytes>> saves, QStringList extensions,
                                                      QByteArray bytes, QString name)
{
    saves->append({std::move(extensions), std::move(bytes), name});
    co_return QStringLiteral("/tmp/") + name;
}

class PowderImportFiles {
public:
    // The file the next open dialog answers with (none: the user cancels).
    void pickNext(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        m_next = PickedFile(path);
    }
    void cancelNext() { m_next.reset(); }

    PaintStockServices services()
    {
        PaintStockServices services;
        services.pickFile = [this](QStringList extensions) {
            m_asked.append(extensions);
            return handOverFile(m_next);
        };
        services.saveBytes = [saves = m_saves](QStringList extensions, QByteArray bytes, QString name) {
            return recordSave(saves, std::move(extensions), std::move(bytes), std::move(name));
        };
        return services;
    }

    const QList<SavedBytes>& saves() const { return *m_saves; }
    const QList<QStringList>& asked() const { return m_asked; }

private:
    QTemporaryDir m_dir;
    std::optional<PickedFile> m_next;
    std::shared_ptr<QList<SavedBytes>> m_saves = std::make_shared<QList<SavedBytes>>();
    QList<QStringList> m_asked;
};

// Waits for the confirmation "Zaimportować bazę farb?", answers it and gives its text (empty when none opened).
inline QString answerImportConfirmation(bool import)
{
    ConfirmDialog* dialog = nullptr;
    waitUntil([&dialog] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* candidate = qobject_cast<ConfirmDialog*>(widget);
            if (candidate && candidate->isVisible() && candidate->objectName() == QLatin1String("import-confirmation"))
                dialog = candidate;
        }
        return dialog != nullptr;
    });
    if (!dialog)
        return {};
    const QString text = dialog->text();
    (import ? dialog->confirmButton() : dialog->cancelButton())->click();
    processPendingEvents();
    return text;
}

// A catalogue as a CSV file: the template's header and one line per row.
inline QByteArray catalogueCsv(const QStringList& lines)
{
    return (QStringLiteral("Nazwa;RAL;Wykończenie;Stan (kg);Cena zakupu (zł/kg);Minimum (kg);Rodzaj;Dostawca\n")
            + lines.join(QLatin1Char('\n')))
        .toUtf8();
}

} // namespace tinctoria::test
