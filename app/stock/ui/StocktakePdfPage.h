#pragma once
// "Remanent — PDF / drukuj": the stocktake PDF as it will print, with the system print dialog and a save of the
// file. The page and its page format are fixed: the document is A4 landscape.

#include "stock/ui/StocktakeServices.h"
#include "stock/ui/WindowOverlay.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoroTask>

class QPdfDocument;
class QPdfView;
class QPushButton;

namespace tinctoria {

class StocktakePdfPage : public WindowOverlay {
    Q_OBJECT
public:
    StocktakePdfPage(QByteArray pdf, QString fileName, StocktakeServices services, QWidget* window);
    ~StocktakePdfPage() override;

    void close();

signals:
    void closed();

private:
    QCoro::Task<void> print();
    QCoro::Task<void> save();
    void setBusy(bool busy);

    QByteArray m_pdf;
    QString m_fileName;
    StocktakeServices m_services;
    QBuffer m_buffer;
    QPdfDocument* m_document;
    QPdfView* m_view;
    QPushButton* m_print;
    QPushButton* m_save;
    bool m_closed = false;
};

// Shows the page over the window and completes when it is closed.
QCoro::Task<void> showStocktakePdfPage(QWidget* page, QByteArray pdf, QString fileName, StocktakeServices services);

} // namespace tinctoria
