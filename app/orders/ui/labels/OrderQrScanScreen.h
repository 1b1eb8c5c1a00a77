#pragma once
// The page on which a label is read: typed, pasted, or typed by a code reader working as a keyboard (the code and
// Enter). It only collects the text; what the text names is for the caller to decide.

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace tinctoria {

class OrderQrScanScreen : public QWidget {
    Q_OBJECT
public:
    // Order labels, or production batch labels when `batchMode`; laid over the whole of `window`.
    OrderQrScanScreen(bool batchMode, QWidget* window);

    bool batchMode() const noexcept { return m_batchMode; }
    bool submitted() const noexcept { return m_submitted; }

    // Closes the page with the field's text trimmed, once; an empty or blank field keeps the page open.
    void submit();
    // Leaves the page without a text (the back arrow).
    void leave();

signals:
    void finished(std::optional<QString> text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close(const std::optional<QString>& text);

    bool m_batchMode;
    bool m_submitted = false;
    bool m_closed = false;
    QLineEdit* m_field;
};

// Lays the page over the window of `page`, gives its field the focus and completes with the text it returned, or
// none when the user went back.
QCoro::Task<std::optional<QString>> showOrderQrScanScreen(QWidget* page, bool batchMode);

} // namespace tinctoria
