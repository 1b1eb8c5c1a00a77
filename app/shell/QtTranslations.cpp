#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "tinctoria.translations")

} // namespace

bool installQtTranslations(QCoreApplication& application)
{
    // Installed once per run: a second catalogue of the same name would only shadow the first.
    if (application.findChild<QTranslator*>(QStringLiteral("qt-polish-catalogue"), Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QStringLiteral("qt-polish-catalogue"));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_pl"), folder)) {
        qCWarning(lcTranslations).noquote() << "Qt's Polish catalogue is missing in" << folder;
        delete translator;
        return false;
    }
    application.installTranslator(translator);
    return true;
}

} // namespace tinctoria
