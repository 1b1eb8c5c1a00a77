#include "shell/ui/ModuleTileStrip.h"

#include "shell/ModuleIconKeys.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tinctoria {

ModuleTileStrip::ModuleTileStrip(QList<Item> items, int currentPageId, std::function<void(int)> open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("module-tile-strip"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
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
        auto* button = new QPushButton(row);
        button->setObjectName(QStringLiteral("business-module-%1").arg(item.pageId));
        button->setCursor(Qt::PointingHandCursor);
        const bool current = item.pageId == currentPageId;
        button->setProperty("current", current);
        button->setStyleSheet(current
                                  ? QStringLiteral("QPushButton { background: #E2F1FC; border: 1px solid #8AB9DC; "
                                                   "border-radius: 5px; padding: 0px 12px 0px 8px; min-height: 44px; }")
                                  : QStringLiteral("QPushButton { background: transparent; border: 1px solid "
                                                   "transparent; border-radius: 5px; padding: 0px 12px 0px 8px; "
                                                   "min-height: 44px; } QPushButton:hover { background: "
                                                   "rgba(22, 86, 232, 38); }"));
        auto* content = new QHBoxLayout(button);
        content->setContentsMargins(8, 0, 12, 0);
        content->setSpacing(8);
        content->addWidget(new ModuleIcon(moduleIconKeyForPage(item.pageId), 28, true, button));
        auto* label = new QLabel(item.label, button);
        label->setStyleSheet(QStringLiteral("font-weight: 700;"));
        content->addWidget(label);
        button->setMinimumWidth(content->sizeHint().width());
        const int pageId = item.pageId;
        connect(button, &QPushButton::clicked, this, [open, pageId] {
            if (open)
                open(pageId);
        });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    scroll->setWidget(row);
    setFixedHeight(56);
}

} // namespace tinctoria
