#pragma once

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QUrl>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tinctoria {

class DialogFrame;

// "Kursy NBP — informacja": the NBP mid rate of a currency for a transaction day, looked up without a document.
// One lookup at a time, each with an HTTP client of its own; a result arriving after the dialog closed is dropped.
class NbpRateDialog : public QDialog {
    Q_OBJECT
public:
    NbpRateDialog(QUrl nbpHost, QWidget* parent = nullptr);

    QString resultText() const;
    bool loading() const noexcept { return m_loading; }
    // "Pobierz kurs".
    QCoro::Task<void> fetchRate();

private:
    void render();
    QCoro::Task<void> pickDay();

    QUrl m_host;
    QString m_currency = QStringLiteral("EUR");
    QDate m_day;
    QString m_result;
    bool m_loading = false;
    bool m_closed = false;
    DialogFrame* m_frame;
    QComboBox* m_currencies;
    QPushButton* m_dayButton;
    QLabel* m_resultLabel;
    QProgressBar* m_progress;
    QPushButton* m_fetch;
};

// Shows the dialog over `parent` and completes when it has been closed.
QCoro::Task<void> openNbpRateDialog(QWidget* parent, QUrl nbpHost);

} // namespace tinctoria
