#pragma once

#include <QCoroTask>
#include <QDialog>

namespace tinctoria {

// "Zakres obsługi faktur i KSeF": what the invoicing supports, what production needs first, and what it leaves out.
class ReadinessDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReadinessDialog(QWidget* parent);
};

// Opens the dialog over the parent's window and completes once it has been closed.
QCoro::Task<void> showReadinessDialog(QWidget* parent);

} // namespace tinctoria
