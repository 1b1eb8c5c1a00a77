/*
 * Builds the small labels, columns and chips that order forms are put together from, each as a
 * child of the given parent, and switches error lines on and off.
 */
#include "orders/ui/blocks/IntakeWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria::intake {

namespace {
const QString chipStyle = QStringLiteral("border: 1px solid #DBE0E4; border-radius: 12px; padding: 2px 10px; "
                                         "background: #F4F6F8; color: #171E26; font-size: 12px;");
}

void setErrorLine(QLabel* line, const std::optional<QString>& text)
{
    line->setText(text.value_or(QString()));
    // Visibility follows the optional, not the string, so a present but empty text still shows the
    // line.
    line->setVisible(text.has_value());
}

QLabel* secondaryLine(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("textRole", QStringLiteral("secondary"));
    label->setWordWrap(true);
    return label;
}

QWidget* plainColumn(QWidget* parent, QVBoxLayout*& layout, int spacing)
{
    auto* widget = new QWidget(parent);
    // The layout goes back through the reference, so the caller can add its rows to it without
    // looking it up on the widget.
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QLabel* chipLabel(const QString& text, QWidget* parent)
{
    auto* chip = new QLabel(text, parent);
    chip->setStyleSheet(chipStyle);
    return chip;
}

QPushButton* chipButton(const QString& text, QWidget* parent)
{
    auto* chip = new QPushButton(text, parent);
    // chipStyle holds bare declarations; they are wrapped in a selector here because the hover
    // rule needs a sheet made of full rules.
    chip->setStyleSheet(QStringLiteral("QPushButton { ") + chipStyle
                        + QStringLiteral(" } QPushButton:hover { background: #E6EBF0; }"));
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

} // namespace tinctoria::intake
