#pragma once
// A local workshop (see OrdersFixture) for the order screens offscreen, with the helpers to find the dialogs they
// open and the notice they leave.

#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace tinctoria::test {

class OrdersUiFixture : public OrdersFixture {
protected:
    // The shown dialog of that class, if any.
    template<typename T>
    static T* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // A stand-in for the page that opens the dialogs.
    static std::unique_ptr<QWidget> showPage()
    {
        auto page = std::make_unique<QWidget>();
        page->resize(1280, 720);
        page->show();
        processPendingEvents();
        return page;
    }

    static QString snackText(QWidget& anchor)
    {
        auto* bar = anchor.window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
        return bar && bar->isVisible() ? bar->text() : QString();
    }
};

} // namespace tinctoria::test
