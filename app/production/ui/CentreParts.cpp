/*
 * Free functions that put together the recurring widgets of the production centre, so that their
 * spacing and roles are set in one place. Each returns a new widget owned by the parent it is
 * given, and the caller places it in a layout. Looks are mostly chosen through dynamic properties
 * such as "textRole" and "variant"; centreLabel() instead takes a style sheet of its own. The
 * section header gets its button from centreButton(), while record cards take buttons made by the
 * caller.
 */
#include "production/ui/CentreParts.h"

#include "production/ui/WrapLabel.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/WrapLayout.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

QWidget* centreSectionHeader(const QString& title, const QString& text, QWidget* parent, const QString& buttonLabel,
                             const QString& buttonName, bool enabled, std::function<void()> onClick)
{
    auto* header = new QWidget(parent);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 8, 0, 4);
    column->setSpacing(6);
    auto* heading = new WrapLabel(title, header);
    heading->setProperty("textRole", QStringLiteral("centreSection"));
    column->addWidget(heading);
    auto* explanation = new WrapLabel(text, header);
    explanation->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(explanation);
    // An empty label means a header without a button; buttonName, enabled and onClick then have no
    // effect.
    if (!buttonLabel.isEmpty()) {
        QPushButton* button = centreButton(buttonLabel, QStringLiteral("add"), buttonName, header, true);
        button->setEnabled(enabled);
        // An empty std::function would throw when called, so it is not connected. With the header
        // as context the connection ends when the header is destroyed.
        if (onClick)
            QObject::connect(button, &QPushButton::clicked, header, std::move(onClick));
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    return header;
}

// Takes over the given buttons: they become children of the card or of its button row and are
// destroyed with it. An empty list adds neither a button nor a row.
QFrame* centreRecordCard(const QString& title, const QString& body, const QList<QPushButton*>& buttons, QWidget* parent,
                         const QString& objectName)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* heading = new WrapLabel(title, card);
    heading->setObjectName(QStringLiteral("card-title"));
    heading->setProperty("textRole", QStringLiteral("centreCardTitle"));
    column->addWidget(heading);
    auto* text = new WrapLabel(body, card);
    text->setObjectName(QStringLiteral("card-body"));
    column->addWidget(text);
    if (buttons.size() == 1) {
        // One button needs no row of its own.
        buttons.first()->setParent(card);
        column->addWidget(buttons.first(), 0, Qt::AlignLeft);
    } else if (!buttons.isEmpty()) {
        // Two or more buttons share a widget of their own, because the wrapping layout needs one
        // to break its lines in.
        auto* row = new QWidget(card);
        auto* wrap = new WrapLayout(8, 8, row);
        for (QPushButton* button : buttons) {
            button->setParent(row);
            wrap->addWidget(button);
        }
        column->addWidget(row);
    }
    return card;
}

QLabel* centreNoticeBox(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* box = new WrapLabel(text, parent);
    box->setObjectName(objectName);
    box->setProperty("textRole", QStringLiteral("centreNotice"));
    return box;
}

QPushButton* centreButton(const QString& text, const QString& iconName, const QString& objectName, QWidget* parent,
                          bool filled)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    if (filled)
        button->setProperty("variant", QStringLiteral("filled"));
    // The icon's colour is drawn into it, so it has to follow the background: white on a filled
    // button, the primary colour otherwise. An empty icon name leaves a text-only button.
    if (!iconName.isEmpty())
        button->setIcon(appIcon(iconName, filled ? QColor(Qt::white) : colors::primary));
    return button;
}

QLabel* centreLabel(const QString& text, QWidget* parent, const QString& style, const QString& objectName)
{
    auto* label = new WrapLabel(text, parent);
    label->setObjectName(objectName);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// QIcon picks the On pixmaps while a checkable button is checked and the Off ones otherwise, so a
// chip changes its icon colour without any handler. Three sizes in two colours make six pixmaps,
// and a size close to the requested one is at hand.
QIcon centreChipIcon(const QString& iconName)
{
    QIcon icon;
    for (const int size : {16, 20, 24}) {
        icon.addPixmap(iconPixmap(iconName, colors::primary, size), QIcon::Normal, QIcon::Off);
        icon.addPixmap(iconPixmap(iconName, Qt::white, size), QIcon::Normal, QIcon::On);
    }
    return icon;
}

// The chip is only checkable, not exclusive: if just one of several may be chosen, the caller has
// to group them. An icon is also left to the caller, for example one from centreChipIcon().
QPushButton* centreChip(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    chip->setObjectName(objectName);
    chip->setCheckable(true);
    chip->setProperty("variant", QStringLiteral("chip"));
    return chip;
}

} // namespace tinctoria
