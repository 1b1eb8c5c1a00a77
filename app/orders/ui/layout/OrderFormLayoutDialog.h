#pragma once

#include "records/OrderFormPreferences.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;

// "Wygląd zleceń": which optional sections of the order form the whole team sees. The dialog edits its own copy;
// only the owner may change and save it, and nothing reaches the store before "Zapisz wygląd" goes through.
class OrderFormLayoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrderFormLayoutDialog(AppStore& store, QWidget* parent = nullptr);

    const OrderFormPreferences& edited() const noexcept { return m_edited; }
    bool saving() const noexcept { return m_saving; }

    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool mayEdit() const;
    void render();
    QCoro::Task<void> save();

    AppStore& m_store;
    OrderFormPreferences m_edited;
    bool m_saving = false;
    std::optional<QString> m_error;
    QLabel* m_count = nullptr;
    QList<QCheckBox*> m_switches; // in section order
    QList<QLabel*> m_icons;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_basic = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

// Shows the dialog over `context` and completes when it closes. A successful save leaves its notice on
// `context`'s window.
QCoro::Task<void> showOrderFormLayoutDialog(QWidget* context, AppStore& store);

} // namespace tinctoria
