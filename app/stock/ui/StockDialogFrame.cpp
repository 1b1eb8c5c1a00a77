/*
 * Lays out a dialog as a title, a scroll area that takes the spare height, and a button row that
 * stays visible below it. buildStockDialogFrame returns the pointers a dialog needs to fill the
 * column, and the add methods then append buttons to the row. The struct owns nothing: the widgets
 * belong to the dialog, so a copy is usable only while that dialog lives.
 */
#include "stock/ui/StockDialogFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

StockDialogFrame buildStockDialogFrame(QDialog& dialog, const QString& title, int contentWidth)
{
    dialog.setWindowTitle(title);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* heading = new QLabel(title, &dialog);
    heading->setObjectName(QStringLiteral("dialog-title"));
    heading->setProperty("textRole", QStringLiteral("title"));
    heading->setWordWrap(true);
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(&dialog);
    // Lets the content follow the width of the viewport, up to the maximum set below; the
    // horizontal scroll bar is therefore not needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StockDialogFrame frame;
    frame.dialog = &dialog;
    frame.content = new QWidget(scroll);
    frame.content->setMaximumWidth(contentWidth);
    frame.column = new QVBoxLayout(frame.content);
    frame.column->setContentsMargins(0, 0, 4, 0);
    frame.column->setSpacing(6);
    scroll->setWidget(frame.content);
    // A content width of 460 can shrink to 300, while one of 260 keeps its 260.
    scroll->setMinimumWidth(std::min(contentWidth, 300));
    outer->addWidget(scroll, 1);

    frame.buttons = new QHBoxLayout;
    frame.buttons->setSpacing(8);
    frame.buttons->addStretch(1);
    outer->addLayout(frame.buttons);
    // 48 covers the two side margins of 24, so a content width of 460 opens the dialog at 524 by
    // 600.
    dialog.resize(contentWidth + 48 + 16, 600);
    return frame;
}

// Buttons stand in the order of the calls, so calling this before addMain puts the cancel button
// to the left. The click is left for the caller to connect.
QPushButton* StockDialogFrame::addCancel(const QString& objectName, const QString& text) const
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(button);
    return button;
}

QPushButton* StockDialogFrame::addMain(const QString& objectName, const QString& text) const
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("filled"));
    // Enter presses this button when no other push button has the focus.
    button->setDefault(true);
    buttons->addWidget(button);
    return button;
}

} // namespace tinctoria
