#include "register/ui/RegisterDeskPanel.h"

#include "base/StartDetached.h"
#include "invoices/ui/editor/EditorWidgets.h"
#include "register/InvoiceRegisterState.h"
#include "register/ui/DocumentActionsMenu.h"
#include "shell/ui/ModuleIcon.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

RegisterDeskPanel::RegisterDeskPanel(InvoiceRegisterState& state, QWidget* parent)
    : QScrollArea(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("invoice-desk"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(panelWidth);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 12, 8);
    column->setSpacing(8);
    m_newDocument = new QPushButton(
        QIcon(QPixmap::fromImage(renderModuleIcon(QStringLiteral("new"), 26, true, devicePixelRatioF()))),
        QStringLiteral("Nowa faktura"), content);
    m_newDocument->setObjectName(QStringLiteral("invoice-desk-new"));
    m_newDocument->setProperty("variant", QStringLiteral("filled"));
    m_newDocument->setIconSize(QSize(26, 26));
    connect(m_newDocument, &QPushButton::clicked, this, [this] { startDetached(m_state.startNewInvoice(), this); });
    column->addWidget(m_newDocument);
    m_caption = new QLabel(content);
    m_caption->setObjectName(QStringLiteral("invoice-desk-caption"));
    m_caption->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(m_caption);
    m_purchasesNote =
        new QLabel(QStringLiteral("Wybierz zakup z rejestru, aby otworzyć XML, płatności i historię."), content);
    m_purchasesNote->setWordWrap(true);
    column->addWidget(m_purchasesNote);
    m_commands = new QVBoxLayout;
    m_commands->setSpacing(2);
    column->addLayout(m_commands);
    m_actions = new DocumentActionsButton(state, content);
    column->addWidget(m_actions, 0, Qt::AlignLeft);
    column->addWidget(editorDivider(content));
    auto* environment = new QLabel(QStringLiteral("KSeF produkcyjny"), content);
    environment->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(environment);
    column->addStretch(1);
    setWidget(content);
}

void RegisterDeskPanel::render(const std::optional<Invoice>& selected)
{
    const bool purchases = m_state.workspace() == u"Zakupy";
    m_newDocument->setEnabled(m_state.canStartNewDocument());
    m_caption->setText(purchases ? QStringLiteral("FAKTURY ZAKUPOWE") : QStringLiteral("WYBRANY DOKUMENT"));
    m_purchasesNote->setVisible(purchases);
    m_actions->setDocument(purchases ? std::nullopt : selected);
}

} // namespace tinctoria
