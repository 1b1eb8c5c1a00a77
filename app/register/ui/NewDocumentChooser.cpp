/*
 * Offers the kinds of new document as large buttons in a window-modal dialog and turns the click
 * into a key string. The buttons are built from one static table; a click stores that row's key in
 * m_chosen and then accepts the dialog. chooseNewDocumentKind wraps this in a coroutine that reads
 * chosenKey() from the dialog for its result. Nothing else writes m_chosen, so it stays empty
 * unless an entry was clicked.
 */
#include "register/ui/NewDocumentChooser.h"

#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "shell/ui/ModuleIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// key is both the value handed to the caller and the end of the button's object name. It is
// separate from icon because they can differ: "order" is drawn with "orders".
struct Entry {
    const char* key;
    const char* icon;
    const char* title;
    const char* line;
};

constexpr Entry entries[] = {
    {"invoice", "invoice", "Faktura bez zlecenia", "Usługa lub towar — bez zlecenia"},
    {"order", "orders", "Ze zlecenia", "Wczytaj klienta i pozycje do sprawdzenia"},
    {"proforma", "proforma", "Proforma", "Oferta płatności i podstawa zaliczek"},
    {"bundle", "orders", "Kilka zleceń jednego klienta", "Jedna faktura, wspólne rozliczenie wpłat"},
};

QPushButton* entryButton(const Entry& entry, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("new-document-") + QString::fromLatin1(entry.key));
    // The button has no text of its own, only child labels, so assistive tools need the title
    // given here.
    button->setAccessibleName(QString::fromUtf8(entry.title));
    button->setMinimumHeight(68);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(4, 8, 8, 8);
    row->setSpacing(14);
    auto* icon = new ModuleIcon(QString::fromLatin1(entry.icon), 28, true, button);
    // The icon lies on top of the button, so mouse events have to pass through it to reach the
    // button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QString::fromUtf8(entry.title), button);
    title->setProperty("textRole", QStringLiteral("headline"));
    auto* line = new QLabel(QString::fromUtf8(entry.line), button);
    line->setProperty("textRole", QStringLiteral("secondary"));
    for (QLabel* label : {title, line}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    return button;
}

} // namespace

NewDocumentChooser::NewDocumentChooser(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("new-document-chooser"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Wystaw dokument"), 420);
    for (const Entry& entry : entries) {
        QPushButton* button = entryButton(entry, frame->body());
        const QString key = QString::fromLatin1(entry.key);
        // key is captured by copy because the local ends with each turn of the loop, long before a
        // click.
        connect(button, &QPushButton::clicked, this, [this, key] {
            m_chosen = key;
            accept();
        });
        frame->bodyLayout()->addWidget(button);
    }
    frame->addCancel(QStringLiteral("new-document-cancel"));
}

QCoro::Task<std::optional<QString>> chooseNewDocumentKind(QWidget* parent)
{
    QCoro::Task<std::optional<QString>> choosing =
        dialogResult<std::optional<QString>>(QPointer<NewDocumentChooser>(new NewDocumentChooser(parent)),
                                             [](NewDocumentChooser& chooser) { return chooser.chosenKey(); });
    co_return co_await std::move(choosing);
}

} // namespace tinctoria
