/*
 * Shows the form that names a new workshop and hands the name to the store. Typing and the store's
 * changed signal both lead to render(), which works out the error line, the button's caption and
 * its enabled state afresh from the store and the field. The button and the Return key share
 * submit(), which starts the store's action detached and does not wait for it.
 */
#include "shell/ui/CompanySetupScreen.h"

#include "base/StartDetached.h"
#include "shell/ui/BrandLogo.h"
#include "shell/ui/CenteredCardPage.h"
#include "shell/ui/FormField.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

CompanySetupScreen::CompanySetupScreen(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("company-setup-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new CenteredCardPage(500, this);
    outer->addWidget(page);
    QFrame* card = page->card();
    QVBoxLayout* layout = page->cardLayout();

    layout->addWidget(new BrandLogo(BrandLogo::defaultSize, card), 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Utwórz swoją lakiernię"), card);
    title->setProperty("textRole", QStringLiteral("title"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("Dane tej lakierni będą wspólne dla jej pracowników."), card);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    m_name = new FormField(QStringLiteral("company-setup-name"), QStringLiteral("Nazwa lakierni"), {}, {}, card);
    layout->addWidget(m_name);
    connect(m_name->edit(), &QLineEdit::textChanged, this, &CompanySetupScreen::render);
    connect(m_name->edit(), &QLineEdit::returnPressed, this, &CompanySetupScreen::submit);

    m_error = new QLabel(card);
    m_error->setObjectName(QStringLiteral("company-setup-error"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);

    m_submit = new QPushButton(card);
    m_submit->setObjectName(QStringLiteral("company-setup-submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    layout->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, &CompanySetupScreen::submit);

    connect(&m_store, &AppStore::changed, this, &CompanySetupScreen::render);
    // Comes last because it uses the field, the error label and the button; it also gives the
    // button its first caption.
    render();
}

void CompanySetupScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is set at each show, so the name can be typed without a click.
    m_name->edit()->setFocus();
}

void CompanySetupScreen::render()
{
    const bool busy = m_store.actionBusy();
    const std::optional<QString>& error = m_store.actionError();
    m_error->setText(error.value_or(QString()));
    // An empty message hides the label as well, so it takes no room in the card.
    m_error->setVisible(error.has_value() && !error->isEmpty());
    m_submit->setText(busy ? QStringLiteral("Tworzę…") : QStringLiteral("Rozpocznij pracę"));
    // Outer spaces do not count: "  a " has a length of 1 and keeps the button off, "ab" turns it
    // on.
    m_submit->setEnabled(!busy && m_name->edit()->text().trimmed().size() >= 2);
}

void CompanySetupScreen::submit()
{
    // Return in the field arrives here even while the button is disabled; this check stops a name
    // that is too short or a second start while the store is busy.
    if (!m_submit->isEnabled())
        return;
    startDetached(m_store.createCompanyAction(m_name->edit()->text()), &m_store);
}

} // namespace tinctoria
