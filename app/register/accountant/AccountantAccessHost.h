#pragma once

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

// What the accountant access screen's state asks of its view: the dialogs, which need widgets.
class AccountantAccessHost {
public:
    virtual ~AccountantAccessHost() = default;

    // The confirmation of one change: true for "Potwierdź", false for "Anuluj" or a dismissed dialog.
    virtual QCoro::Task<bool> confirmAccessChange(QString title, QString content) = 0;
    // The day picker limited to the first and last day: the chosen day, none when dismissed.
    virtual QCoro::Task<std::optional<QDate>> pickUntilDay(QDate first, QDate initial, QDate last) = 0;
};

} // namespace tinctoria
