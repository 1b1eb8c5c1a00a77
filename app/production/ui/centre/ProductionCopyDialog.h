#pragma once
// A text to copy (a link, a gateway key, a recipe), with its QR code where asked, in a dialog 480 px wide.

#include "production/ui/centre/CentreServices.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>

namespace tinctoria {

class ProductionCopyDialog : public QDialog {
    Q_OBJECT
public:
    // "Kopiuj" puts the text on the clipboard and says so over `page`; the dialog stays open. The QR code is drawn
    // by the services' QR drawing.
    ProductionCopyDialog(const QString& title, const QString& text, bool withQr,
                         const ProductionCentreServices& services, QWidget* page);

    const QString& text() const noexcept { return m_text; }

private:
    QString m_text;
    QPointer<QWidget> m_page;
};

// Shows the dialog over the page's window and completes when it has been closed.
QCoro::Task<void> showCopyDialog(QWidget* page, ProductionCentreServices services, QString title, QString text,
                                 bool withQr = false);

} // namespace tinctoria
