/*
 * Lays a page over a whole window and collects one text from the user, typed or sent by a code
 * reader. Enter and the button lead to submit, the back arrow to leave, and both end in close,
 * which hides the page and emits finished a single time, with the text or with none.
 * showOrderQrScanScreen creates the page, focuses its field, awaits that signal and then deletes
 * the page. An event filter on the window keeps the page at the window's size.
 */
#include "orders/ui/labels/OrderQrScanScreen.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

struct ScanTexts {
    QString title;
    QString explanation;
    QString fieldLabel;
    QString button;
};

// The mode changes only these texts on the page; reading and closing work the same for orders and
// batches.
ScanTexts scanTexts(bool batchMode)
{
    if (batchMode) {
        return {QStringLiteral("Skanuj etykietę partii"),
                QStringLiteral("Skieruj aparat na QR partii. Możesz też wpisać jej kod lub użyć czytnika działającego "
                               "jak klawiatura."),
                QStringLiteral("Kod partii lub QR"), QStringLiteral("Znajdź partię")};
    }
    return {QStringLiteral("Skanuj etykietę zlecenia"),
            QStringLiteral("Skieruj aparat na QR. Możesz też wpisać numer zlecenia albo użyć czytnika kodów "
                           "działającego jak klawiatura."),
            QStringLiteral("Numer zlecenia lub kod QR"), QStringLiteral("Otwórz zlecenie")};
}

} // namespace

OrderQrScanScreen::OrderQrScanScreen(bool batchMode, QWidget* window)
    : QWidget(window)
    , m_batchMode(batchMode)
    , m_field(new QLineEdit)
{
    const ScanTexts texts = scanTexts(batchMode);
    setObjectName(QStringLiteral("order-qr-scan"));
    // A plain QWidget subclass paints a style sheet background only with this attribute. The sheet
    // below selects by object name, so its id must match the name set above.
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#order-qr-scan { background: #FFFFFF; }"));

    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("order-qr-scan-back"));
    back->setIcon(appIcon(QStringLiteral("arrow-back"), colors::primary));
    back->setIconSize(QSize(24, 24));
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Wróć"));
    auto* title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("order-qr-scan-title"));
    title->setProperty("textRole", QStringLiteral("title"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 0);
    header->addWidget(back);
    header->addWidget(title, 1);

    // Created without a parent: the scroll area takes ownership in setWidget below.
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(20, 20, 20, 20);
    list->setSpacing(12);
    auto* explanation = new QLabel(texts.explanation, body);
    explanation->setObjectName(QStringLiteral("order-qr-scan-explanation"));
    explanation->setWordWrap(true);
    list->addWidget(explanation);
    auto* fieldLabel = new QLabel(texts.fieldLabel, body);
    fieldLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    list->addWidget(fieldLabel);
    m_field->setParent(body);
    m_field->setObjectName(QStringLiteral("order-qr-scan-field"));
    m_field->setEchoMode(QLineEdit::Normal);
    // Codes and order numbers are not words, so an on-screen keyboard is asked not to predict them
    // or change their case.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    fieldLabel->setBuddy(m_field);
    list->addWidget(m_field);
    auto* submitButton = new QPushButton(texts.button, body);
    submitButton->setObjectName(QStringLiteral("order-qr-scan-submit"));
    submitButton->setProperty("variant", QStringLiteral("filled"));
    list->addWidget(submitButton, 0, Qt::AlignLeft);
    list->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(scroll, 1);

    connect(back, &QToolButton::clicked, this, &OrderQrScanScreen::leave);
    // A reader working as a keyboard ends its code with Enter.
    connect(m_field, &QLineEdit::returnPressed, this, &OrderQrScanScreen::submit);
    connect(submitButton, &QPushButton::clicked, this, &OrderQrScanScreen::submit);

    // The page is not in a layout of the window, so it takes the size itself now and follows later
    // resizes through the filter.
    window->installEventFilter(this);
    setGeometry(window->rect());
}

void OrderQrScanScreen::submit()
{
    // Trimmed before the check: spaces alone leave the page open, and "  A-15 " is returned as
    // "A-15".
    const QString text = m_field->text().trimmed();
    if (m_submitted || text.isEmpty())
        return;
    // Tells a submitted text apart from leaving, which never sets it; m_closed is what guards both
    // ways out.
    m_submitted = true;
    close(text);
}

void OrderQrScanScreen::leave() { close(std::nullopt); }

void OrderQrScanScreen::close(const std::optional<QString>& text)
{
    // Several Enter keys from a reader, or Enter and then the back arrow, still close the page once.
    if (m_closed)
        return;
    // Set before the signal goes out, so a slot that calls back into the page cannot make it emit
    // twice.
    m_closed = true;
    hide();
    emit finished(text);
}

bool OrderQrScanScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only a resize of the window is of interest. The event is passed on to the base class and not
    // consumed, so the window still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QString>> showOrderQrScanScreen(QWidget* page, bool batchMode)
{
    // The parent is the top-level window, not the page itself, so the screen covers everything in
    // it. The guarded pointer notices if the window is destroyed, and the page with it, during the
    // wait.
    QPointer<OrderQrScanScreen> screen = new OrderQrScanScreen(batchMode, page->window());
    screen->show();
    // Brings the page above its sibling widgets in the window.
    screen->raise();
    // With the focus here, a reader that types like a keyboard works at once, without a click in
    // the field.
    screen->findChild<QLineEdit*>(QStringLiteral("order-qr-scan-field"))->setFocus();
    auto finished = qCoro(screen.data(), &OrderQrScanScreen::finished);
    std::optional<QString> text = co_await std::move(finished);
    // Deleted only once the text has arrived: the signal reaches this side queued.
    if (screen)
        screen->deleteLater();
    co_return text;
}

} // namespace tinctoria
