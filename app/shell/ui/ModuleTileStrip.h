#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace tinctoria {

// A horizontally scrolling row of module buttons, each with its module icon and label; the current module's button
// is marked. Buttons keep the object name "business-module-<page id>" across rebuilds.
class ModuleTileStrip : public QWidget {
    Q_OBJECT
public:
    struct Item {
        int pageId = 0;
        QString label;
    };

    ModuleTileStrip(QList<Item> items, int currentPageId, std::function<void(int)> open, QWidget* parent = nullptr);
};

} // namespace tinctoria
