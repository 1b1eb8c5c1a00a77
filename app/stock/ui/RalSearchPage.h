#pragma once
// The RAL code search: a page laid over the whole window with the field "Wpisz numer RAL", a back arrow that
// closes it without a choice, a clear button while the query is not empty, and the matching codes with their tiles.
// A tap on a code closes the page with that code.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tinctoria {

class RalSearchPage : public QWidget {
    Q_OBJECT
public:
    explicit RalSearchPage(QWidget* window);

    // Closes the page: with the chosen code, or without one.
    void finish(const std::optional<QString>& code);

signals:
    void finished(std::optional<QString> code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMatches();

    QLineEdit* m_query;
    QToolButton* m_clear;
    QListWidget* m_list;
    bool m_done = false;
};

// Opens the search over the window of the page and reports the chosen code, or none, once it closes.
RalSearchPage* openRalSearch(QWidget* page, std::function<void(std::optional<QString>)> onDone);

} // namespace tinctoria
