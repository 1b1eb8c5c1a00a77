#pragma once
// Drives the new-order editor offscreen: opens it over a page, finds its controls by name and types into them as a
// user would (each edit is reported to the form).

#include "support/RunTask.h"
#include "support/WidgetDriving.h"

#include "base/StartDetached.h"
#include "orders/ui/NewOrderDialog.h"
#include "orders/ui/OrderItemDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace tinctoria::test {

// A page the editor opens over, and the editor's opening task running until the test is done with it.
struct OpenedEditor {
    std::unique_ptr<QWidget> page;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};

inline OpenedEditor openEditor(AppStore& store, std::optional<AiOrderDraft> draft = std::nullopt,
                               std::optional<QString> customerId = std::nullopt)
{
    OpenedEditor opened;
    opened.page = std::make_unique<QWidget>();
    opened.page->resize(1280, 720);
    opened.page->show();
    auto done = opened.done;
    auto run = [](QWidget* page, AppStore& target, std::optional<AiOrderDraft> d, std::optional<QString> id,
                  std::shared_ptr<bool> flag) -> QCoro::Task<void> {
        QCoro::Task<void> editing = showNewOrderDialog(page, target, std::move(d), std::move(id));
        co_await std::move(editing);
        *flag = true;
    };
    startDetached(run(opened.page.get(), store, std::move(draft), std::move(customerId), done));
    processPendingEvents();
    return opened;
}

// Adds one further element through the element dialog.
inline void addElement(NewOrderDialog* dialog, const QString& name, const QString& pieces, const QString& area)
{
    press(dialog, "add-intake-item");
    auto* itemDialog = visibleWindow<OrderItemDialog>();
    if (!itemDialog)
        throw std::runtime_error("the element dialog did not open");
    typeInto(control<QLineEdit>(itemDialog, "intake-item-name"), name);
    typeInto(control<QLineEdit>(itemDialog, "intake-item-quantity"), pieces);
    if (auto* areaField = control<QLineEdit>(itemDialog, "intake-item-area"))
        typeInto(areaField, area);
    press(itemDialog, "intake-item-save");
}

} // namespace tinctoria::test
