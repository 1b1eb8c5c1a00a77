#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace tinctoria {

// The placeholder of a list with nothing to show: a raised card with an icon and a message, centred.
class EmptyStateView : public QFrame {
    Q_OBJECT
public:
    EmptyStateView(const QString& iconName, const QString& message, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

private:
    QLabel* m_message;
};

} // namespace tinctoria
