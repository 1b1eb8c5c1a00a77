/*
 * Covers the whole window with a search for RAL codes, lists the matches as the user types and
 * reports one answer: the code clicked, or nothing when the user goes back. After that answer the
 * overlay hides and deletes itself. It watches its parent window's events to keep covering it when
 * the size changes.
 */
#include "stock/ui/RalSearchPage.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "stock/RalPalette.h"
#include "stock/ui/RalSwatch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

// The window must not be null: it is the parent, the source of the geometry and the object whose
// events are filtered.
RalSearchPage::RalSearchPage(QWidget* window)
    : QWidget(window)
    , m_query(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ral-search"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#ral-search { background: #FFFFFF; }"));

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("ral-search-back"));
    back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Wróć"));

    m_query->setObjectName(QStringLiteral("ral-search-query"));
    m_query->setPlaceholderText(QStringLiteral("Wpisz numer RAL"));
    m_clear->setObjectName(QStringLiteral("ral-search-clear"));
    m_clear->setIcon(appIcon(QStringLiteral("close"), colors::secondaryText));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    m_clear->hide();

    m_list->setObjectName(QStringLiteral("ral-search-results"));
    m_list->setIconSize(QSize(46, 28));
    m_list->setSpacing(2);
    m_list->setFrameShape(QFrame::NoFrame);

    auto* header = new QHBoxLayout;
    header->addWidget(back);
    header->addWidget(m_query, 1);
    header->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);

    connect(back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    connect(m_clear, &QToolButton::clicked, m_query, &QLineEdit::clear);
    // Clearing the field changes its text too, so the clear button refreshes the list through this
    // same connection.
    connect(m_query, &QLineEdit::textChanged, this, &RalSearchPage::showMatches);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { finish(item->data(Qt::UserRole).toString()); });

    window->installEventFilter(this);
    // The filter reports later resizes only, so the current size has to be taken over by hand.
    setGeometry(window->rect());
    // textChanged has not fired yet, so the list for the empty query is filled here.
    showMatches();
}

void RalSearchPage::showMatches()
{
    m_clear->setVisible(!m_query->text().isEmpty());
    m_list->clear();
    const qreal ratio = devicePixelRatioF();
    for (const QString& key : searchRalCodes(m_query->text())) {
        // Giving the list as parent appends the item and makes the list its owner, so clear()
        // deletes it on the next change of the query.
        auto* item = new QListWidgetItem(QIcon(ralSwatchPixmap(key, QString(), QSize(46, 28), ratio)), key, m_list);
        item->setData(Qt::UserRole, key);
        item->setSizeHint(QSize(0, 40));
    }
}

void RalSearchPage::finish(const std::optional<QString>& code)
{
    if (m_done)
        return;
    // Set before the signal because deletion waits for the event loop: a second click, or a call
    // made from a receiver, finds the flag and cannot send another answer.
    m_done = true;
    hide();
    emit finished(code);
    deleteLater();
}

bool RalSearchPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and then passed on, so the window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

RalSearchPage* openRalSearch(QWidget* page, std::function<void(std::optional<QString>)> onDone)
{
    // The parent is the top-level window rather than the page, so the overlay covers everything
    // around the page as well.
    auto* search = new RalSearchPage(page->window());
    // The page is the context of the connection: if it is destroyed first, onDone is not called.
    // The returned pointer is valid only until the answer, since the overlay then deletes itself.
    QObject::connect(search, &RalSearchPage::finished, page,
                     [onDone = std::move(onDone)](std::optional<QString> code) { onDone(code); });
    search->show();
    search->raise();
    search->findChild<QLineEdit*>(QStringLiteral("ral-search-query"))->setFocus();
    return search;
}

} // namespace tinctoria
