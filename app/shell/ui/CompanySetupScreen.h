#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tinctoria {

class AppStore;
class FormField;

// For a signed-in owner without a workshop: names the workshop and creates it. The router moves on once the store
// holds the new company.
class CompanySetupScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanySetupScreen(AppStore& store, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void submit();

    AppStore& m_store;
    FormField* m_name;
    QLabel* m_error;
    QPushButton* m_submit;
};

} // namespace tinctoria
