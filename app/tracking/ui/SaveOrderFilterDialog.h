#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;

namespace tinctoria {

// "Zapisz własny filtr": asks for the name of a new saved filter, refusing an empty name and one already taken.
class SaveOrderFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit SaveOrderFilterDialog(QStringList existingNames, QWidget* parent = nullptr);

    // The trimmed name once "Zapisz filtr" accepted it; none otherwise.
    const std::optional<QString>& chosenName() const noexcept { return m_chosen; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();

    QStringList m_existingNames;
    std::optional<QString> m_chosen;
    QLineEdit* m_name;
    QLabel* m_counter;
    QLabel* m_error;
};

// Opens the dialog over `parent` and gives the name, or none when it was cancelled.
QCoro::Task<std::optional<QString>> showSaveFilterDialog(QWidget* parent, QStringList existingNames);

} // namespace tinctoria
