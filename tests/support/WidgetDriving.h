#pragma once
// Driving screens offscreen as a user would: finding windows and controls by name, typing (each edit reported to
// the form), pressing buttons and reading the snack bar.

#include "support/RunTask.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <chrono>
#include <stdexcept>
#include <string>

namespace tinctoria::test {

template<typename T>
T* visibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The window of that type once it is shown (a dialog opened by a flow that awaits something first), or null.
template<typename T>
T* waitForWindow(std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    waitUntil([] { return visibleWindow<T>() != nullptr; }, deadline);
    return visibleWindow<T>();
}

// The shown dialog of that object name once it is open (a flow may await the backend first), or null.
inline QDialog* waitForDialog(const char* name, std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    QDialog* found = nullptr;
    waitUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name))
                    found = dialog;
            }
            return found != nullptr;
        },
        deadline);
    return found;
}

// Closes every dialog a test left open (the editor, a picker over it) and lets their closing run.
inline void closeOpenDialogs()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget))
            widget->close();
    }
    processPendingEvents();
}

inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    if (text.isEmpty())
        edit->del();
    else
        edit->insert(text);
    processPendingEvents();
}

template<typename T = QWidget>
T* control(QWidget* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

// The control of that name that is shown, where several layouts each have one.
template<typename T = QWidget>
T* shownControl(QWidget* root, const char* name)
{
    for (auto* widget : root->findChildren<T*>(QString::fromLatin1(name))) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

inline void press(QWidget* root, const char* name)
{
    auto* button = control<QAbstractButton>(root, name);
    if (!button)
        throw std::runtime_error(std::string("no button ") + name);
    button->click();
    processPendingEvents();
}

inline QString snackText(QWidget& page)
{
    auto* bar = page.window()->findChild<QLabel*>(QStringLiteral("snack-bar"));
    return bar && bar->isVisible() ? bar->text() : QString();
}

} // namespace tinctoria::test
