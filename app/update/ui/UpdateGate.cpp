/*
 * Stacks the banner above the wrapped screens and starts the automatic checks. Three triggers lead
 * to the same unforced check: the first showing, a repeating timer and the application becoming
 * active. Results come back through changed(), which only switches the banner's visibility.
 */
#include "update/ui/UpdateGate.h"

#include "base/StartDetached.h"
#include "update/UpdateChecker.h"
#include "update/ui/UpdateBanner.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace tinctoria {

UpdateGate::UpdateGate(UpdateChecker& checker, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_checker(checker)
    , m_banner(new UpdateBanner(checker, this))
{
    setObjectName(QStringLiteral("updateGate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_banner);
    // The gate becomes the parent and so deletes the child with itself; the stretch gives the
    // child the height the banner leaves.
    child->setParent(this);
    layout->addWidget(child, 1);

    m_periodic.setInterval(periodMs);
    connect(&m_periodic, &QTimer::timeout, this, &UpdateGate::checkNow);
    m_periodic.start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkNow();
    });
    connect(&m_checker, &UpdateChecker::changed, this, &UpdateGate::render);
    render();
}

// Show events repeat when the gate is hidden and shown again, so the flag lets only the first one
// queue a check.
void UpdateGate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // After the first frame has been drawn, and only while the gate still exists.
    QTimer::singleShot(0, this, &UpdateGate::checkNow);
}

void UpdateGate::checkNow() { startDetached(m_checker.check(), this); }

void UpdateGate::render() { m_banner->setVisible(m_checker.shouldShowBanner()); }

} // namespace tinctoria
