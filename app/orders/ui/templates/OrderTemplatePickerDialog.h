#pragma once

#include "records/OrderTemplate.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;

// "Szablony zleceń": the company's templates and the built-in examples; a click on a row closes the picker with that
// template. The owner also edits templates and adds new ones from here; the list follows the store.
class OrderTemplatePickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrderTemplatePickerDialog(AppStore& store, QWidget* parent = nullptr);

    const std::optional<OrderTemplate>& chosen() const noexcept { return m_chosen; }

private:
    void render();
    void choose(const OrderTemplate& orderTemplate);
    void edit(const std::optional<OrderTemplate>& orderTemplate);
    QWidget* makeRow(const OrderTemplate& orderTemplate, bool owner);

    AppStore& m_store;
    std::optional<OrderTemplate> m_chosen;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_new = nullptr;
};

// Shows the picker over `context` and gives the template chosen, or none when it was closed without one.
QCoro::Task<std::optional<OrderTemplate>> showTemplatePicker(QWidget* context, AppStore& store);

} // namespace tinctoria
