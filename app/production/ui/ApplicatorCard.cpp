/*
 * Builds the card of one applicator from top to bottom in the constructor and reports what the
 * user asks for through signals, without changing any record itself. A single preset match decides
 * both the picture at the top and the manual button at the bottom. The texts are read once, so a
 * changed applicator needs a new card. The signals do not carry the applicator's id; it can be
 * read from the `applicatorId` property.
 */
#include "production/ui/ApplicatorCard.h"

#include "production/ApplicatorPreset.h"
#include "production/ui/ApplicatorPicture.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* wrappedLine(const QString& text, const char* name, QWidget* parent)
{
    auto* line = new QLabel(text, parent);
    line->setObjectName(QLatin1String(name));
    line->setWordWrap(true);
    // Names and notes are free text. Without this, QLabel guesses the format and would render
    // something like "<b>" as markup instead of showing it.
    line->setTextFormat(Qt::PlainText);
    return line;
}

} // namespace

ApplicatorCard::ApplicatorCard(const Applicator& applicator, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("applicator-card"));
    setProperty("applicatorId", applicator.id);
    setFixedWidth(cardWidth);
    makeRaisedCard(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 14);
    column->setSpacing(8);

    // An empty result means that no known model matches, which gives the generic icon here and the
    // missing-manual note at the end.
    const std::optional<ApplicatorPreset> preset = matchApplicatorPreset(applicator);
    if (preset) {
        // 330 - 24 = 306 px is the room left between the 12 px side margins of the column.
        column->addWidget(applicatorPicture(*preset, cardWidth - 24, 190, this));
    } else {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("applicator-icon"));
        icon->setFixedHeight(110);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(iconPixmap(QStringLiteral("spray-gun"), colors::secondaryText, 64, devicePixelRatioF()));
        icon->setStyleSheet(QStringLiteral("background: #F1F3F5; border-radius: 8px;"));
        column->addWidget(icon);
    }

    auto* top = new QHBoxLayout;
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("applicator-title"));
    m_title->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so eventFilter() watches it. The labels inside hold
    // plain text and ignore mouse events, which then pass up to this widget, so a click on the
    // name or notes counts too.
    m_title->installEventFilter(this);
    auto* titles = new QVBoxLayout(m_title);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    QLabel* name = wrappedLine(applicator.name, "applicator-name", m_title);
    name->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 800; font-size: 17px;"));
    titles->addWidget(name);
    // An empty model or empty notes add no label, so they leave no gap in the column. The name is
    // added in every case.
    if (!applicator.model.isEmpty())
        titles->addWidget(wrappedLine(applicator.model, "applicator-model", m_title));
    if (!applicator.notes.isEmpty()) {
        QLabel* notes = wrappedLine(applicator.notes, "applicator-notes", m_title);
        notes->setProperty("textRole", QStringLiteral("secondary"));
        titles->addWidget(notes);
    }
    top->addWidget(m_title, 1);

    auto* options = new QToolButton(this);
    options->setObjectName(QStringLiteral("applicator-options"));
    options->setToolTip(QStringLiteral("Opcje aplikatora"));
    options->setIcon(appIcon(QStringLiteral("more-vertical"), colors::primary));
    options->setIconSize(QSize(20, 20));
    options->setFixedSize(36, 36);
    options->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once. The style below
    // removes the arrow that Qt would draw over the icon.
    options->setPopupMode(QToolButton::InstantPopup);
    options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(options);
    menu->setObjectName(QStringLiteral("applicator-menu"));
    // The first text of each pair is the value sent by menuAction() and the ending of the action's
    // object name; the second is what the user reads. Only the second can be reworded without
    // touching the receivers.
    const std::pair<QString, QString> choices[] = {{QStringLiteral("edit"), QStringLiteral("Edytuj")},
                                                   {QStringLiteral("delete"), QStringLiteral("Usuń")}};
    for (const auto& choice : choices) {
        QAction* action = menu->addAction(choice.second);
        action->setObjectName(QStringLiteral("applicator-") + choice.first);
        // The value is copied into the lambda because `choices` is gone once the constructor
        // returns.
        connect(action, &QAction::triggered, this, [this, value = choice.first] { emit menuAction(value); });
    }
    options->setMenu(menu);
    top->addWidget(options, 0, Qt::AlignTop);
    column->addLayout(top);

    // Trimmed first, so a contact made only of spaces counts as none. Either the name or the phone
    // is enough to show the box.
    const QString contactName = applicator.serviceContactName.trimmed();
    const QString contactPhone = applicator.serviceContactPhone.trimmed();
    if (!contactName.isEmpty() || !contactPhone.isEmpty()) {
        auto* service = new QFrame(this);
        service->setObjectName(QStringLiteral("applicator-service"));
        // The selector limits the background to this frame. A rule without one would also reach
        // the labels and the button inside.
        service->setStyleSheet(QStringLiteral("#applicator-service { background: #F1F5FE; border-radius: 8px; }"));
        auto* serviceRow = new QHBoxLayout(service);
        serviceRow->setContentsMargins(10, 8, 10, 8);
        serviceRow->setSpacing(10);
        auto* icon = new QLabel(service);
        icon->setPixmap(iconPixmap(QStringLiteral("support"), colors::blue, 22, devicePixelRatioF()));
        serviceRow->addWidget(icon, 0, Qt::AlignTop);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        QLabel* heading = wrappedLine(QStringLiteral("Serwisant"), "applicator-service-heading", service);
        heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
        lines->addWidget(heading);
        if (!contactName.isEmpty())
            lines->addWidget(wrappedLine(contactName, "applicator-service-name", service));
        // The call button depends on the phone number: a contact with only a name shows the name
        // and nothing to press.
        if (!contactPhone.isEmpty()) {
            lines->addWidget(wrappedLine(contactPhone, "applicator-service-phone", service));
            auto* call = new QPushButton(appIcon(QStringLiteral("phone"), colors::primary),
                                         QStringLiteral("Zadzwoń do serwisanta"), service);
            call->setObjectName(QStringLiteral("applicator-call"));
            connect(call, &QPushButton::clicked, this, &ApplicatorCard::callRequested);
            lines->addWidget(call, 0, Qt::AlignLeft);
        }
        serviceRow->addLayout(lines, 1);
        column->addWidget(service);
    }

    if (preset) {
        auto* manual = new QPushButton(appIcon(QStringLiteral("book"), colors::primary),
                                       QStringLiteral("Dokumentacja po polsku"), this);
        manual->setObjectName(QStringLiteral("applicator-manual"));
        // The slug is taken now and stored in the lambda, since `preset` is local to the
        // constructor.
        connect(manual, &QPushButton::clicked, this, [this, slug = preset->slug()] { emit manualRequested(slug); });
        column->addWidget(manual, 0, Qt::AlignLeft);
    } else {
        QLabel* missing = wrappedLine(applicatorMissingManualText, "applicator-no-manual", this);
        missing->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(missing);
    }
    // Takes up spare height when the card is made taller than its content, so the content stays at
    // the top.
    column->addStretch(1);
}

bool ApplicatorCard::eventFilter(QObject* watched, QEvent* event)
{
    // The type is checked before the cast, because only a mouse event may be read as QMouseEvent.
    // Other buttons and events go on to the base class.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit menuAction(QStringLiteral("edit"));
        // Returning true ends the handling here, so the release does not travel on to the card.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tinctoria
