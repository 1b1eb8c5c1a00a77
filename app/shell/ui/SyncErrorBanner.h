#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace tinctoria {

// Reports a failed synchronisation: a red-edged box with the message and, when a retry is given, "Ponów".
class SyncErrorBanner : public QFrame {
    Q_OBJECT
public:
    explicit SyncErrorBanner(const QString& message, std::function<void()> retry = {}, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    // An empty action hides the button.
    void setRetry(std::function<void()> retry);
    QString message() const;

private:
    QLabel* m_message;
    QPushButton* m_retryButton;
    std::function<void()> m_retry;
};

} // namespace tinctoria
