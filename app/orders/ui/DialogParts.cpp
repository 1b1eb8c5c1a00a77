#include "orders/ui/DialogParts.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

class CaptionWidthKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish || type == QEvent::Show || type == QEvent::StyleChange
            || type == QEvent::FontChange) {
            auto* button = static_cast<QWidget*>(watched);
            button->setMinimumWidth(button->sizeHint().width());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* dialogHeading(const QString& iconName, const QString& title, QWidget* parent)
{
    auto* heading = new QWidget(parent);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new QLabel(heading);
    icon->setPixmap(iconPixmap(iconName, colors::blue, 24, heading->devicePixelRatioF()));
    row->addWidget(icon);
    auto* text = new QLabel(title, heading);
    text->setObjectName(QStringLiteral("dialog-title"));
    text->setProperty("textRole", QStringLiteral("title"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return heading;
}

LabelledField labelledField(const QString& objectName, const QString& label, QWidget* parent, const QString& unit,
                            const QString& note)
{
    LabelledField field;
    field.box = new QWidget(parent);
    auto* column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field.label = new QLabel(label, field.box);
    field.label->setProperty("textRole", QStringLiteral("fieldLabel"));
    column->addWidget(field.label);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    field.edit = new QLineEdit(field.box);
    field.edit->setObjectName(objectName);
    field.edit->setAccessibleName(label);
    field.label->setBuddy(field.edit);
    row->addWidget(field.edit, 1);
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, field.box));
    column->addLayout(row);
    if (!note.isEmpty()) {
        auto* small = new QLabel(note, field.box);
        small->setProperty("textRole", QStringLiteral("secondary"));
        small->setWordWrap(true);
        column->addWidget(small);
    }
    return field;
}

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    return button;
}

QPushButton* filledButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("filled"));
    return button;
}

void showErrorLine(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

void keepCaptionWhole(QPushButton* button)
{
    button->installEventFilter(new CaptionWidthKeeper(button));
    button->setMinimumWidth(button->sizeHint().width());
}

} // namespace tinctoria
