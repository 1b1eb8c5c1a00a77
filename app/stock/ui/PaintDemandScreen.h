#pragma once
// "Brakujące farby": the paint demand of the accepted orders against the stock. The device's own report shows at
// once; the backend's full report replaces it when it arrives and is dropped at every change of the store's data
// (fetched again 300 ms later). Lines can be searched, selected for a reorder and saved or copied as CSV.

#include "orders/CustomerContact.h"
#include "shell/ui/OverlayPage.h"
#include "stock/PaintDemandReport.h"
#include "stock/PaintDemandView.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QTimer>

#include <functional>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

class AppStore;
class OrderPaintCheckSheet;

// What the page needs beyond the store. Each may be missing: without file dialogs "Zapisz CSV" reports a failure,
// without a link handler the mail program cannot be opened; without `fetch` the store's backend report is used.
struct PaintDemandServices {
    engine::FileDialogs* fileDialogs = nullptr;
    UrlOpener openUrl;
    std::function<QCoro::Task<PaintDemandReport>()> fetch;
};

class PaintDemandScreen : public OverlayPage {
    Q_OBJECT
public:
    // Tiles shown at first (a screenful) and added by scrolling to the end or by "Pokaż więcej".
    static constexpr int tilesPerStep = 12;

    PaintDemandScreen(AppStore& store, PaintDemandServices services, QWidget* window);
    ~PaintDemandScreen() override;

    // How long a change of the store waits before the report is fetched again; tests shorten it.
    void setRefreshDelayMs(int delayMs) { m_refreshTimer.setInterval(delayMs); }
    bool loading() const noexcept { return m_loading; }
    const std::optional<PaintDemandReport>& serverReport() const noexcept { return m_serverReport; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const QSet<QString>& selectedKeys() const noexcept { return m_selectedKeys; }
    // The lines shown now, in display order.
    QList<PaintDemandLine> visibleLines() const;
    qsizetype visibleCount() const noexcept { return m_visible.size(); }
    // How many times the backend's report was asked for.
    int fetchCount() const noexcept { return m_fetches; }

    QCoro::Task<void> load();
    // Copies (true) or saves (false) the visible lines as CSV.
    QCoro::Task<void> exportVisibleLines(bool copy);
    // "Zamów zaznaczone": the reorder page with the selected short lines; none selected and short, nothing.
    void orderSelected();

private:
    void onStoreChanged();
    void rebuildLocalReport();
    const PaintDemandReport& shownReport() const;
    void reindex();
    void render();
    void renderCards();
    void setSelected(const QString& key, bool selected);
    OrderPaintCheckSheet* cardAt(qsizetype index, const PaintDemandLine& line);

    AppStore& m_store;
    PaintDemandServices m_services;
    PaintDemandStoreState m_storeState;
    PaintDemandReport m_localReport;
    std::optional<PaintDemandReport> m_serverReport;
    // The index of the report shown, made again whenever another report is shown.
    PaintDemandLineIndex m_index;
    // Positions in the shown report's lines, in display order.
    QList<int> m_visible;
    // The report's figures line, made with the index.
    QString m_figuresText;
    bool m_loading = false;
    bool m_exporting = false;
    bool m_showSufficient = false;
    QString m_query;
    QSet<QString> m_selectedKeys;
    std::optional<QString> m_errorText;
    QTimer m_refreshTimer;
    quint64 m_loadGeneration = 0;
    int m_fetches = 0;
    int m_cardLimit = tilesPerStep;
    QString m_cardsShown;

    QWidget* m_content;
    QLabel* m_denied;
    QToolButton* m_refresh;
    QProgressBar* m_progress;
    QLabel* m_source;
    QLabel* m_error;
    QPushButton* m_order;
    QPushButton* m_markShort;
    QPushButton* m_clear;
    QLabel* m_figures;
    QLineEdit* m_search;
    QCheckBox* m_sufficient;
    QPushButton* m_save;
    QPushButton* m_copy;
    QLabel* m_count;
    QLabel* m_empty;
    QWidget* m_cards;
    // The tiles made so far, filled again in display order; those past the shown lines are hidden.
    QList<OrderPaintCheckSheet*> m_cardWidgets;
    QPushButton* m_more;
};

// Pushes the page over the window of `page` and completes when it is closed.
QCoro::Task<void> showPowderDemandSheet(QWidget* page, AppStore& store, engine::FileDialogs* fileDialogs,
                                        UrlOpener openUrl);

} // namespace tinctoria
