/*
 * Lays out a dialog in three rows, heading, scrolling body and buttons, and works out its size
 * from the body. The constructor builds the rows and installs an event filter on the dialog, and
 * each show then runs fit(), so content should be in place by then. The add methods fill two
 * button groups, with m_main as the anchor that keeps the main action last at the right. The error
 * line is made on demand and slipped in above the buttons.
 */
#include "shell/ui/DialogFrame.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ButtonCaption.h"
#include "shell/ui/WrapLayout.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

// fit() picks one set by window width; left plus right, 48 or 32, is added to the body width to
// get the dialog's width.
constexpr QMargins wideMargins{24, 20, 24, 20};
constexpr QMargins narrowMargins{16, 12, 16, 12};
// Room left around the dialog inside the window it opens over.
constexpr int wideGap = 48;
constexpr int narrowGap = 16;
// A floor that wins over the gap: a window 290 wide would leave 290 - 16 = 274, so the dialog is
// still allowed 280.
constexpr int smallestWidth = 280;

// A null variant leaves the property unset, so the button keeps the plain push button style.
QPushButton* frameButton(const QString& objectName, const QString& text, const char* variant, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    if (variant)
        button->setProperty("variant", QString::fromLatin1(variant));
    // Buttons in a QDialog are auto-default from the start, so a focused one would take Enter;
    // switched off, Enter stays with the button addMainAction() makes the default.
    button->setAutoDefault(false);
    keepCaptionWhole(button);
    return button;
}

} // namespace

// Members are initialised in the order the header declares them: m_scroll before m_body, m_body
// and m_left before their layouts. Reordering the declarations would hand uninitialised pointers
// to these constructors.
DialogFrame::DialogFrame(QDialog* dialog, const QString& title, int bodyWidth, const QString& iconName)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_bodyWidth(bodyWidth)
    , m_outer(new QVBoxLayout(dialog))
    , m_title(new QLabel(title, dialog))
    , m_scroll(new QScrollArea(dialog))
    , m_body(new QWidget(m_scroll))
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_buttons(new QHBoxLayout)
    , m_left(new QWidget(dialog))
    , m_leftButtons(new WrapLayout(8, 8, m_left))
{
    dialog->setWindowTitle(title);
    m_outer->setContentsMargins(wideMargins);
    m_outer->setSpacing(12);

    m_title->setObjectName(QStringLiteral("dialog-title"));
    m_title->setProperty("textRole", QStringLiteral("title"));
    m_title->setWordWrap(true);
    auto* heading = new QHBoxLayout;
    m_heading = heading;
    heading->setSpacing(10);
    if (!iconName.isEmpty()) {
        auto* icon = new QLabel(dialog);
        icon->setObjectName(QStringLiteral("dialog-icon"));
        icon->setPixmap(iconPixmap(iconName, colors::blue, 24, dialog->devicePixelRatioF()));
        heading->addWidget(icon, 0, Qt::AlignTop);
    }
    heading->addWidget(m_title, 1);
    m_outer->addLayout(heading);

    m_scroll->setObjectName(QStringLiteral("dialog-body-scroll"));
    // The body follows the width of the view, so its texts wrap instead of running out sideways,
    // where there is no scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setObjectName(QStringLiteral("dialog-body"));
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(8);
    m_scroll->setWidget(m_body);
    m_outer->addWidget(m_scroll, 1);

    m_buttons->setSpacing(8);
    // The buttons at the left wrap under each other where the window is too narrow for one row, so the group at the
    // right keeps its place and every caption stays whole.
    m_left->setObjectName(QStringLiteral("dialog-left-buttons"));
    m_leftButtons->setContentsMargins(0, 0, 0, 0);
    // The group at the right stands on the last line of them.
    m_buttons->addWidget(m_left, 1);
    m_outer->addLayout(m_buttons);

    dialog->installEventFilter(this);
}

// Index 0 puts the icon before everything in the heading, an icon made from iconName included; the
// dialog becomes its owner.
void DialogFrame::setTitleIcon(QWidget* icon)
{
    icon->setParent(m_dialog);
    m_heading->insertWidget(0, icon, 0, Qt::AlignVCenter);
}

void DialogFrame::setTitle(const QString& title)
{
    m_title->setText(title);
    m_dialog->setWindowTitle(title);
}

// With the row [left group, main] the main action is at index 1, so the button goes in at 1 and
// pushes it to 2. addAction() inserts the same way, so the order of the calls is the order on
// screen, and addCancel() has to come first to stand before the actions.
QPushButton* DialogFrame::addCancel(const QString& objectName, const QString& text)
{
    QPushButton* cancel = frameButton(objectName, text, "text", m_dialog);
    connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
    // Before the main action when there is one, else last.
    const int at = m_main ? m_buttons->indexOf(m_main) : m_buttons->count();
    m_buttons->insertWidget(at, cancel, 0, Qt::AlignBottom);
    return cancel;
}

// Works before or after addCancel() and addAction(): called later it is appended behind them,
// called earlier they insert themselves before it through m_main.
QPushButton* DialogFrame::addMainAction(const QString& objectName, const QString& text)
{
    m_main = frameButton(objectName, text, "filled", m_dialog);
    m_main->setDefault(true);
    m_buttons->addWidget(m_main, 0, Qt::AlignBottom);
    return m_main;
}

QPushButton* DialogFrame::addClose(const QString& objectName, const QString& text)
{
    QPushButton* close = addMainAction(objectName, text);
    connect(close, &QPushButton::clicked, m_dialog, &QDialog::reject);
    return close;
}

QPushButton* DialogFrame::addAction(const QString& objectName, const QString& text)
{
    QPushButton* button = frameButton(objectName, text, nullptr, m_dialog);
    const int at = m_main ? m_buttons->indexOf(m_main) : m_buttons->count();
    m_buttons->insertWidget(at, button, 0, Qt::AlignBottom);
    return button;
}

QPushButton* DialogFrame::addButton(const QString& objectName, const QString& text)
{
    QPushButton* button = frameButton(objectName, text, nullptr, m_left);
    m_leftButtons->addWidget(button);
    return button;
}

// The name counts on the first call alone; if showError() comes first, the line is called
// "dialog-error" for good.
QLabel* DialogFrame::errorLine(const QString& objectName)
{
    if (!m_error) {
        m_error = new QLabel(m_dialog);
        m_error->setObjectName(objectName);
        m_error->setProperty("textRole", QStringLiteral("error"));
        m_error->setWordWrap(true);
        m_error->hide();
        // With heading, body and buttons at 0, 1 and 2, the line goes in at 2 and the buttons move
        // to 3.
        m_outer->insertWidget(m_outer->indexOf(m_buttons), m_error);
    }
    return m_error;
}

void DialogFrame::showError(const QString& text)
{
    QLabel* line = errorLine();
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

// Example: a body of 720 over a window of 1000 x 700 gives sides 48, widest 952, width 768 and
// tallest 630. Over a window 500 wide, sides are 32 and widest is 484, so the body gets 452.
void DialogFrame::fit()
{
    QWidget* over = m_dialog->parentWidget() ? m_dialog->parentWidget()->window() : nullptr;
    QRect area;
    if (over && over->isVisible())
        area = over->geometry();
    else if (QScreen* screen = m_dialog->screen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 1280, 720);

    const bool narrow = area.width() < narrowWindow;
    const QMargins margins = narrow ? narrowMargins : wideMargins;
    m_outer->setContentsMargins(margins);
    const int sides = margins.left() + margins.right();
    const int widest = std::max(smallestWidth, area.width() - (narrow ? narrowGap : wideGap));
    const int tallest = int(area.height() * m_heightShare);

    // The body's height at the width it gets decides whether it scrolls; a scrolling body keeps room for the bar.
    int width = std::min(m_bodyWidth + sides, widest);
    // Brings pending layout changes, such as the margins just set, into effect before anything is
    // measured.
    m_outer->activate();
    const auto bodyHeight = [this](int bodyWidth) {
        return m_body->hasHeightForWidth() ? m_body->heightForWidth(bodyWidth) : m_body->sizeHint().height();
    };
    // Title, error line and buttons at this width: a button row that wraps takes more than its one-row hint.
    const int outerHeight =
        m_outer->hasHeightForWidth() ? m_outer->heightForWidth(width) : m_outer->sizeHint().height();
    // What is left without the scroll area's own hint is margins, spacing, title, error line and
    // buttons: 320 with a hint of 200 gives 120, and a body of 400 then makes the dialog 520 high.
    const int chrome = outerHeight - m_scroll->sizeHint().height();
    int height = chrome + bodyHeight(width - sides);
    if (height > tallest) {
        width = std::min(width + m_scroll->verticalScrollBar()->sizeHint().width(), widest);
        height = tallest;
    }
    m_dialog->resize(width, height);
    // The height is read back because resize() does not go below the dialog's minimum size. A 768
    // x 520 dialog over a 1000 x 700 window at the origin goes to (115, 89).
    if (over && over->isVisible())
        m_dialog->move(area.center() - QPoint(width / 2, m_dialog->height() / 2));
}

// Fits the dialog before it handles the event itself, then lets the event through. A size the user
// dragged is replaced at the next show.
bool DialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::Show)
        fit();
    return QObject::eventFilter(watched, event);
}

} // namespace tinctoria
