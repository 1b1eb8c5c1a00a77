#pragma once

#include "account/CompanyLogoFile.h"
#include "account/CompanySettingsForm.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tinctoria {

class AppStore;
class CompanyLogoAvatar;
namespace engine {
class FileDialogs;
}

// "Ustawienia lakierni": the owner's dialog for the company's profile, units, paint norms and logo. The fields keep
// what was typed until the save goes through; a failed save leaves the dialog open as it was, with the reason. Without
// file dialogs the logo cannot be changed.
class CompanySettingsDialog : public QDialog {
    Q_OBJECT
public:
    CompanySettingsDialog(AppStore& store, engine::FileDialogs* fileDialogs, QWidget* parent = nullptr);

    CompanySettingsForm form() const;
    const std::optional<CompanyLogo>& pickedLogo() const noexcept { return m_logo; }
    // A picked file becomes the new logo, or its refusal is shown; what the picker would hand over.
    void useLogoFile(const QString& path);

private:
    void render();
    QCoro::Task<void> pickLogo();
    QCoro::Task<void> save();

    AppStore& m_store;
    engine::FileDialogs* m_fileDialogs;
    std::optional<CompanyLogo> m_logo;
    CompanyLogoAvatar* m_avatar = nullptr;
    QPushButton* m_pickLogo = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_taxId = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QLineEdit* m_paintNorm = nullptr;
    QLineEdit* m_rimNorm = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_vatRate = nullptr;
    QComboBox* m_currency = nullptr;
    QComboBox* m_areaUnit = nullptr;
    QComboBox* m_weightUnit = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace tinctoria
