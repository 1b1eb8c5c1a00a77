/*
 * Reads the two legal texts from the application's resources and shows a document in a read-only
 * viewer. termsOfService() and privacyPolicy() pair each text with its title and version, and
 * showLegalDocument() takes those strings and builds the dialog on a DialogFrame. The viewer opens
 * without blocking the caller.
 */
#include "shell/ui/LegalDocuments.h"

#include "shell/ui/AppResources.h"
#include "shell/ui/DialogFrame.h"
#include "store/LegalVersions.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// A file that cannot be opened gives an empty text, which the viewer would show as an empty page.
QString resourceText(const QString& path)
{
    initAppResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

LegalDocument termsOfService()
{
    return {QStringLiteral("Regulamin"), legal::termsVersion, resourceText(QStringLiteral(":/legal/regulamin.txt"))};
}

LegalDocument privacyPolicy()
{
    return {QStringLiteral("Polityka prywatności"), legal::privacyVersion,
            resourceText(QStringLiteral(":/legal/polityka-prywatnosci.txt"))};
}

QDialog* showLegalDocument(QWidget* context, const QString& text, const QString& title, const QString& version)
{
    auto* dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("legal-document"));
    // Closing by the button counts too, as reject() closes the dialog; a caller that keeps the
    // returned pointer must expect it to go.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* frame = new DialogFrame(dialog, title, 720);
    auto* body = new QPlainTextEdit(frame->body());
    body->setObjectName(QStringLiteral("legal-document-text"));
    body->setReadOnly(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setPlainText(text);
    const QWidget* window = context ? context->window() : nullptr;
    // A window 1000 high gives 680; one 300 high gives 204, which the minimum of 240 below
    // replaces.
    const int height = window ? qRound(window->height() * 0.68) : 480;
    // The document takes most of the window's height; the frame keeps the dialog within the window.
    body->setMinimumHeight(std::max(240, height));
    frame->bodyLayout()->addWidget(body);
    auto* versionLabel = new QLabel(QStringLiteral("Wersja ") + version, dialog);
    versionLabel->setObjectName(QStringLiteral("legal-document-version"));
    versionLabel->setProperty("textRole", QStringLiteral("secondary"));
    // Index 0 puts the version before the group of left buttons, at the very edge of the row.
    frame->buttonRow()->insertWidget(0, versionLabel);
    frame->addClose(QStringLiteral("legal-document-close"));
    dialog->open();
    return dialog;
}

} // namespace tinctoria
