/*
 * Fills a row with one button per direct page and a last one for the menu, and turns their clicks
 * into signals. setPages stores the list, discards the old buttons, works out the highlight and
 * builds the whole row anew through destination. A click changes neither the stored pages nor
 * m_highlighted; that waits for the next setPages call.
 */
#include "shell/ui/BottomNavBar.h"

#include "shell/BrandColors.h"
#include "shell/ModuleIconKeys.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The label's weight and colour are fixed here from `highlighted`, so moving the highlight means
// building new buttons.
QPushButton* destination(const QString& name, QWidget* icon, const QString& label, bool highlighted, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(highlighted);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 14px; "
                                         "min-height: 60px; padding: 0px; } QPushButton:checked { background: "
                                         "#E2F1FC; }"));
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(2);
    // The icon arrives without a parent; from here the button owns it, and deleting the button
    // frees it too.
    icon->setParent(button);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new QLabel(label, button);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(highlighted ? QStringLiteral("font-size: 12px; font-weight: 800; color: #171E26;")
                                    : QStringLiteral("font-size: 12px; color: #515B64;"));
    column->addWidget(text);
    return button;
}

} // namespace

BottomNavBar::BottomNavBar(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("bottom-nav"));
    // A QWidget subclass paints its style sheet's background and border only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#bottom-nav { background: #FFFFFF; border-top: 1px solid #DBE0E4; }"));
    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(4);
}

void BottomNavBar::setPages(const QList<MenuPage>& directPages, int selectedPageId)
{
    // m_selectedPageId starts at -2, so a first call with no pages and a selected id of -1 still
    // gets through and builds the last button.
    if (directPages == m_pages && selectedPageId == m_selectedPageId)
        return;
    m_pages = directPages;
    m_selectedPageId = selectedPageId;
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately;
    // it returns null once the row is empty.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        // Hidden now, deleted later: the click that asked for the new list may come from one of these.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Stays -1 unless the selected page is in the list: with pages 1 and 2 and page 7 selected,
    // the last button is highlighted.
    m_highlighted = -1;
    for (const MenuPage& page : directPages) {
        if (page.id == selectedPageId)
            m_highlighted = page.id;
    }
    for (const MenuPage& page : directPages) {
        QPushButton* button =
            destination(QStringLiteral("bottom-nav-%1").arg(page.id), new ModuleIcon(moduleIconKeyForPage(page.id), 28),
                        page.label, page.id == m_highlighted, this);
        // The handler runs long after this loop, so it captures a copy of the id and not the
        // loop's reference.
        const int id = page.id;
        connect(button, &QPushButton::clicked, this, [this, id] { Q_EMIT pageChosen(id); });
        m_row->addWidget(button, 1);
    }
    auto* menuIcon = new QLabel;
    menuIcon->setPixmap(iconPixmap(QStringLiteral("menu"), colors::primary, 28, devicePixelRatioF()));
    QPushButton* more =
        destination(QStringLiteral("bottom-nav-more"), menuIcon, QStringLiteral("Więcej"), m_highlighted == -1, this);
    connect(more, &QPushButton::clicked, this, &BottomNavBar::moreChosen);
    m_row->addWidget(more, 1);
}

} // namespace tinctoria
