#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tinctoria {

// One of the two legal documents as the application carries it.
struct LegalDocument {
    QString title;
    QString version;
    QString text;
};

LegalDocument termsOfService();
LegalDocument privacyPolicy();

// Opens the document viewer over `context` (its title the document's, its body the whole text, selectable and
// scrolling, "Wersja <version>" and "Zamknij" under it). The dialog deletes itself when closed.
QDialog* showLegalDocument(QWidget* context, const QString& text, const QString& title, const QString& version);

} // namespace tinctoria
