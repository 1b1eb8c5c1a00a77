#pragma once
// "Aplikatory": the register of the workshop's powder spray devices, at most six, from the known models or typed by
// hand, each with its service contact. Rebuilt from the store whenever it changes.

#include "records/Applicator.h"

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

namespace tinctoria {

class AppStore;
class EmptyStateView;
class PageLayout;

class ApplicatorsPage : public QWidget {
    Q_OBJECT
public:
    // `openUrl` hands the service phone to the system (true when it opened).
    ApplicatorsPage(AppStore& store, std::function<bool(const QUrl&)> openUrl, QWidget* parent = nullptr);

    // The card menu's choice: "edit" opens the editor, "delete" asks and deletes; anything else does nothing.
    void onMenuAction(const QString& value, const Applicator& applicator);
    void callService(const Applicator& applicator);

private:
    void render();
    void showManuals();
    QCoro::Task<void> deleteWithConfirmation(Applicator applicator);

    AppStore& m_store;
    std::function<bool(const QUrl&)> m_openUrl;
    PageLayout* m_page;
    QPushButton* m_pick;
    QPushButton* m_own;
    EmptyStateView* m_empty;
    QWidget* m_cards;
};

} // namespace tinctoria
