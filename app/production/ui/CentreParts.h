#pragma once
// The building blocks every area of the production centre is made of: a section header, a record card, a notice
// box and buttons with an icon.

#include <QList>
#include <QString>

#include <functional>

class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QWidget;

namespace tinctoria {

// The title (22 pt, bold), its explanation under it and, with a label, a filled button with a plus icon named
// `buttonName`, enabled only when `enabled` (an editor of the centre).
QWidget* centreSectionHeader(const QString& title, const QString& text, QWidget* parent,
                             const QString& buttonLabel = {}, const QString& buttonName = {}, bool enabled = false,
                             std::function<void()> onClick = {});

// A card with the title (18 pt, bold), the body and the buttons in a row that wraps.
QFrame* centreRecordCard(const QString& title, const QString& body, const QList<QPushButton*>& buttons, QWidget* parent,
                         const QString& objectName = {});

// One text on a filled, rounded box: the tabs' hints, their empty states and the synchronisation note.
QLabel* centreNoticeBox(const QString& text, QWidget* parent, const QString& objectName = {});

// A framed button with an icon (or filled with `filled`).
QPushButton* centreButton(const QString& text, const QString& iconName, const QString& objectName, QWidget* parent,
                          bool filled = false);

// A label that wraps, with its own style where given (a few big numbers and headings of the line views).
QLabel* centreLabel(const QString& text, QWidget* parent, const QString& style = {}, const QString& objectName = {});

// A chip's icon: dark on the white chip, white on the dark chip it turns when chosen.
QIcon centreChipIcon(const QString& iconName);

// A choice chip of the theme, checkable.
QPushButton* centreChip(const QString& text, const QString& objectName, QWidget* parent);

} // namespace tinctoria
