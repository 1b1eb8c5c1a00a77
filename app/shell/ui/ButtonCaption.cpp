/*
 * Attaches a small helper object to a button, which recomputes the button's minimum width whenever
 * an event may have changed its size hint.
 */
#include "shell/ui/ButtonCaption.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>

namespace tinctoria {

namespace {

// A child of its button, so it is deleted with it and m_button needs no check.
class CaptionWidthKeeper : public QObject {
public:
    explicit CaptionWidthKeeper(QPushButton* button)
        : QObject(button)
        , m_button(button)
    {
    }

    void setAtLeast(int atLeast)
    {
        m_atLeast = atLeast;
        apply();
    }

    // The larger value wins: a hint of 90 px with m_atLeast at 120 gives 120.
    void apply() { m_button->setMinimumWidth(std::max(m_button->sizeHint().width(), m_atLeast)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_button
            && (type == QEvent::Polish || type == QEvent::Show || type == QEvent::StyleChange
                || type == QEvent::FontChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
    int m_atLeast = 0;
};

} // namespace

void keepCaptionWhole(QPushButton* button, int atLeast)
{
    // The helper class has no Q_OBJECT, so it is found by dynamic_cast; reusing it avoids a second
    // filter on the button.
    CaptionWidthKeeper* keeper = nullptr;
    for (QObject* child : button->children()) {
        if (auto* found = dynamic_cast<CaptionWidthKeeper*>(child))
            keeper = found;
    }
    if (!keeper) {
        keeper = new CaptionWidthKeeper(button);
        button->installEventFilter(keeper);
    }
    keeper->setAtLeast(atLeast);
}

} // namespace tinctoria
