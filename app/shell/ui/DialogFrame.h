#pragma once

#include <QObject>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tinctoria {

class WrapLayout;

// The one frame of every dialog: the title at the top (with an icon where the dialog has one), the body, which
// scrolls when the window is too short for it, an error line that shows only with a text, and the button row at
// the bottom: further buttons on the left, then "Anuluj" as a text button and the main action as a filled one on
// the right.
//
// Size: the body is `bodyWidth` logical pixels wide where the window leaves room for it and narrower, never cut,
// where it does not; under 600 pixels of window the margins shrink. The dialog is at most 90 % of the window's
// height (the window it opens over, else the screen) and its body scrolls beyond that. The frame fits the dialog
// each time it is shown.
//
// Build the body into body() / bodyLayout(); the frame is a child of the dialog and lives as long as it does.
class DialogFrame : public QObject {
public:
    DialogFrame(QDialog* dialog, const QString& title, int bodyWidth, const QString& iconName = {});

    QWidget* body() const { return m_body; }
    QVBoxLayout* bodyLayout() const { return m_bodyLayout; }
    QLabel* title() const { return m_title; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void setTitle(const QString& title);
    // A drawn icon before the title (a module icon), where the dialog's icon is no plain symbol.
    void setTitleIcon(QWidget* icon);

    // "Anuluj" (or `text`) as a text button at the right, before the main action; it rejects the dialog.
    QPushButton* addCancel(const QString& objectName, const QString& text = QStringLiteral("Anuluj"));
    // The filled button at the far right, the dialog's default button. Its click is the caller's to connect.
    QPushButton* addMainAction(const QString& objectName, const QString& text);
    // The one button of a dialog that only shows something: a filled "Zamknij" (or `text`) that rejects it.
    QPushButton* addClose(const QString& objectName, const QString& text = QStringLiteral("Zamknij"));
    // A framed button at the right, after "Anuluj" and before the main action (a choice that belongs with them).
    QPushButton* addAction(const QString& objectName, const QString& text);
    // A framed button at the left of the row (a third choice, a secondary action). Several wrap under each other on
    // a narrow window.
    QPushButton* addButton(const QString& objectName, const QString& text);
    // The row itself, for a control that is not a button (a counter, a version text); it goes at the left.
    QHBoxLayout* buttonRow() const { return m_buttons; }

    // The error line above the buttons, made on first use with the object name given then.
    QLabel* errorLine(const QString& objectName = QStringLiteral("dialog-error"));
    // Shows the text in the error line, or hides the line for an empty text.
    void showError(const QString& text);

    // Sizes the dialog to its body and the window it opens over. Runs by itself each time the dialog is shown.
    void fit();
    // The share of the window's height the dialog may take; 90 % unless a dialog says otherwise.
    void setHeightShare(double share) { m_heightShare = share; }

    // The window width under which dialogs take smaller margins.
    static constexpr int narrowWindow = 600;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* m_dialog;
    int m_bodyWidth;
    double m_heightShare = 0.9;
    QVBoxLayout* m_outer;
    QLabel* m_title;
    QHBoxLayout* m_heading;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QHBoxLayout* m_buttons;
    QWidget* m_left;
    WrapLayout* m_leftButtons;
    QLabel* m_error = nullptr;
    QPushButton* m_main = nullptr;
};

} // namespace tinctoria
