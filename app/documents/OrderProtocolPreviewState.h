#pragma once
// The protocol preview's state: the acceptance or release protocol of one order prepared once the page opens, then
// printed on a system printer or saved as a PDF file, one at a time. Nothing that finishes after the page has
// closed changes it.

#include "records/Order.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

// "Protokol_przyjecia_" or "Protokol_wydania_", the order number with every character other than a-z, A-Z, 0-9, "_"
// and "-" replaced by "_", and ".pdf": ZL/2025/0007 gives "Protokol_wydania_ZL_2025_0007.pdf".
QString orderProtocolFileName(const Order& order, bool isRelease);

struct OrderProtocolPreviewServices {
    // Builds the protocol's PDF.
    std::function<QCoro::Task<QByteArray>()> build;
    // The system print dialog for the PDF under the job name, on A4: true when the job went to a printer, false when
    // the user cancelled; a refusing printer throws. Missing: printing fails.
    std::function<QCoro::Task<bool>(QByteArray pdf, QString jobName)> print;
    // The save dialog for the extensions and the suggested name; writes the bytes and answers where, or none when
    // the user cancelled. Missing: saving fails.
    std::function<QCoro::Task<std::optional<QString>>(QStringList extensions, QByteArray bytes, QString name)> save;
};

class OrderProtocolPreviewState : public QObject {
    Q_OBJECT
public:
    OrderProtocolPreviewState(const Order& order, bool isRelease, OrderProtocolPreviewServices services,
                              QObject* parent = nullptr);

    bool preparing() const { return m_preparing; }
    bool busy() const { return m_busy; }
    const QByteArray& pdfBytes() const { return m_pdf; }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<QString>& resultText() const { return m_result; }
    const QString& fileName() const { return m_fileName; }
    bool canPrintOrSave() const { return !m_busy && !m_pdf.isEmpty(); }

    // Builds the PDF; a failure leaves the bytes it had and says "Nie udało się przygotować protokołu. Spróbuj
    // ponownie.".
    QCoro::Task<void> prepare();
    // Prints (true) or saves (false) the prepared PDF; does nothing while busy or before the PDF is ready.
    QCoro::Task<void> printOrSave(bool print);
    // The page has closed: what is still running finishes without a word.
    void close() { m_closed = true; }

signals:
    void changed();

private:
    QCoro::Task<void> runPrint();
    QCoro::Task<void> runSave();

    OrderProtocolPreviewServices m_services;
    QString m_fileName;
    bool m_preparing = true;
    bool m_busy = false;
    bool m_closed = false;
    QByteArray m_pdf;
    std::optional<QString> m_error;
    std::optional<QString> m_result;
};

} // namespace tinctoria
