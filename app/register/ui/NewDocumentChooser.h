#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

namespace tinctoria {

// "Wystaw dokument": one entry per kind of new document, each with its icon, title and line; choosing one closes
// the dialog with the entry's key.
class NewDocumentChooser : public QDialog {
    Q_OBJECT
public:
    explicit NewDocumentChooser(QWidget* parent = nullptr);

    const std::optional<QString>& chosenKey() const noexcept { return m_chosen; }

private:
    std::optional<QString> m_chosen;
};

// The chosen key ("invoice", "order" or "proforma"), none when dismissed.
QCoro::Task<std::optional<QString>> chooseNewDocumentKind(QWidget* parent);

} // namespace tinctoria
