#include "shell/ui/LegalDocuments.h"

#include "shell/ui/AppResources.h"
#include "store/LegalVersions.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* heading = new QLabel(title, dialog);
    heading->setProperty("textRole", QStringLiteral("title"));
    layout->addWidget(heading);
    auto* body = new QPlainTextEdit(dialog);
    body->setObjectName(QStringLiteral("legal-document-text"));
    body->setReadOnly(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setPlainText(text);
    const QWidget* window = context ? context->window() : nullptr;
    const int height = window ? qRound(window->height() * 0.68) : 480;
    body->setFixedSize(720, std::max(240, height));
    layout->addWidget(body);
    auto* actions = new QHBoxLayout;
    auto* versionLabel = new QLabel(QStringLiteral("Wersja ") + version, dialog);
    versionLabel->setObjectName(QStringLiteral("legal-document-version"));
    versionLabel->setProperty("textRole", QStringLiteral("secondary"));
    actions->addWidget(versionLabel);
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), dialog);
    close->setObjectName(QStringLiteral("legal-document-close"));
    close->setProperty("variant", QStringLiteral("filled"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(close);
    layout->addLayout(actions);
    dialog->open();
    return dialog;
}

} // namespace tinctoria
