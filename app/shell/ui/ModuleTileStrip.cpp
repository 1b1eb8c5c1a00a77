/*
 * Builds a strip of module tiles once, in the constructor: a frameless scroll area holds a row
 * with one button per item, and a click passes that item's page id to the callback. The strip
 * keeps no list of items and has no way to change the marked tile, so a new selection or new
 * labels need a new strip.
 */
#include "shell/ui/ModuleTileStrip.h"

#include "shell/ModuleIconKeys.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>

namespace tinctoria {

ModuleTileStrip::ModuleTileStrip(QList<Item> items, int currentPageId, std::function<void(int)> open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("module-tile-strip"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The row stretches to the viewport but never shrinks below its minimum width, which is what
    // makes the horizontal scroll bar appear.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const Item& item : items) {
        // A tool button: its minimum is its icon and label (the theme's push buttons have a minimum width of their
        // own that would let the row squeeze a tile), so a narrow strip scrolls.
        auto* button = new QToolButton(row);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setObjectName(QStringLiteral("business-module-%1").arg(item.pageId));
        button->setCursor(Qt::PointingHandCursor);
        const bool current = item.pageId == currentPageId;
        button->setProperty("current", current);
        button->setStyleSheet(
            current
                ? QStringLiteral("QToolButton { background: #E2F1FC; border: 1px solid #8AB9DC; "
                                 "border-radius: 5px; padding: 0px 12px 0px 8px; min-height: 44px; font-weight: 700; }")
                : QStringLiteral("QToolButton { background: transparent; border: 1px solid "
                                 "transparent; border-radius: 5px; padding: 0px 12px 0px 8px; "
                                 "min-height: 44px; font-weight: 700; } QToolButton:hover { background: "
                                 "rgba(22, 86, 232, 38); }"));
        button->setIcon(QIcon(QPixmap::fromImage(
            renderModuleIcon(moduleIconKeyForPage(item.pageId), 28, true, button->devicePixelRatioF()))));
        button->setIconSize(QSize(28, 28));
        button->setText(item.label);
        const int pageId = item.pageId;
        // The lambda holds its own copies of the callback and the id, because the constructor's
        // parameters are gone by the time of a click. An empty callback makes clicks do nothing.
        connect(button, &QToolButton::clicked, this, [open, pageId] {
            if (open)
                open(pageId);
        });
        layout->addWidget(button);
    }
    // Takes up the spare width so that the tiles stay together at the left.
    layout->addStretch(1);
    // The scroll area takes ownership of the row here; until then it has no parent.
    scroll->setWidget(row);
    setFixedHeight(56);
}

} // namespace tinctoria
