#pragma once
// "Protokół przyjęcia" / "Protokół wydania": the protocol of one order prepared as the page opens, shown page by
// page, printed on a system printer or saved as a PDF file. While a print or save runs the page cannot be left.

#include "documents/OrderProtocolPreviewState.h"
#include "records/Customer.h"
#include "records/Order.h"
#include "shell/ui/OverlayPage.h"

#include <QBuffer>
#include <QCoroTask>

class QLabel;
class QPdfDocument;
class QPdfView;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tinctoria::engine {
class FileDialogs;
class Printing;
} // namespace tinctoria::engine

namespace tinctoria {

// The protocol built by buildOrderProtocolPdf, printed through the system print dialog of `printing` and saved
// through the save dialog of `fileDialogs`; a missing plug-in makes that way fail with its message.
OrderProtocolPreviewServices orderProtocolServices(const QString& companyName, const Customer& customer,
                                                   const Order& order, bool isRelease, engine::Printing* printing,
                                                   engine::FileDialogs* fileDialogs);

class OrderProtocolPreview : public OverlayPage {
    Q_OBJECT
public:
    OrderProtocolPreview(QWidget* window, const Order& order, const Customer& customer, bool isRelease,
                         OrderProtocolPreviewServices services);
    ~OrderProtocolPreview() override;

    OrderProtocolPreviewState& state() const { return *m_state; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void showDocument();
    void fitPagesToWidth();
    void closePage();

    OrderProtocolPreviewState* m_state;
    QStackedWidget* m_area;
    QPdfDocument* m_document;
    QPdfView* m_view;
    QBuffer m_buffer;
    QByteArray m_shownBytes;
    QProgressBar* m_busyBar;
    QLabel* m_error;
    QLabel* m_result;
    QPushButton* m_close;
    QPushButton* m_save;
    QPushButton* m_print;
};

// Lays the preview of the order's protocol over the window of `page` and completes when it has been closed.
QCoro::Task<void> showOrderProtocolPreview(QWidget* page, QString companyName, Customer customer, Order order,
                                           bool isRelease, engine::Printing* printing,
                                           engine::FileDialogs* fileDialogs);

} // namespace tinctoria
