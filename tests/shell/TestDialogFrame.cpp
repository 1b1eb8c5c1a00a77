/*
 * Checks the common frame of the program's dialogs: title, scrolling body, error line and button
 * row. Tests of behaviour put a frame on a local dialog, while tests of size open a parent window
 * with windowOf, build a filled dialog over it with dialogWith and then show it. That order
 * matters, since the expected width and height are worked out from the window, and buttons or a
 * height share are set before the dialog is shown. Geometry is read after pending events have run,
 * when the layout has settled.
 */
#include "shell/ui/AppTheme.h"
#include "shell/ui/DialogFrame.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tinctoria::test {
namespace {

class TestDialogFrame : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Fonts and theme belong to the whole
    // application, and the caption widths and heights measured below depend on them.
    static void SetUpTestSuite()
    {
        registerApplicationFonts();
        applyAppTheme(*qApp);
    }

    // The window the dialogs open over, shown at the given size.
    static std::unique_ptr<QWidget> windowOf(QSize size)
    {
        // The caller owns the window and the dialogs built over it are its children, so they are
        // deleted with it. It has to outlive each use of those pointers.
        auto window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        processPendingEvents();
        return window;
    }

    // A dialog over `window` whose body holds `lines` word-wrapped paragraphs.
    static QDialog* dialogWith(QWidget* window, int bodyWidth, int lines, DialogFrame** frameOut = nullptr)
    {
        // The window becomes the dialog's parent, and the caller gets a plain pointer it must not
        // delete while the window lives. The frame is handed out through frameOut, which may stay
        // null when the test needs the dialog alone.
        auto* dialog = new QDialog(window);
        auto* frame = new DialogFrame(dialog, QStringLiteral("Ustawienia lakierni"), bodyWidth);
        for (int i = 0; i < lines; ++i) {
            auto* line = new QLabel(QStringLiteral("Akapit %1: zażółć gęślą jaźń, a treść zawija się w wiersze, gdy "
                                                   "okno jest węższe niż tekst.")
                                        .arg(i),
                                    frame->body());
            // A wrapping label can become narrower than its text. Without this the long line would
            // set the least width of the body and the narrow window cases could not fit.
            line->setWordWrap(true);
            frame->bodyLayout()->addWidget(line);
        }
        frame->addCancel(QStringLiteral("cancel"));
        frame->addMainAction(QStringLiteral("save"), QStringLiteral("Zapisz"));
        if (frameOut)
            *frameOut = frame;
        return dialog;
    }

    static void show(QDialog* dialog)
    {
        // Showing alone does not finish the layout, so pending events are processed before a test
        // reads positions or sizes.
        dialog->show();
        processPendingEvents();
    }
};

TEST_F(TestDialogFrame, ButtonRowKeepsItsOrderAndStyles)
{
    QDialog dialog;
    // The frame is declared after its dialog and is therefore destroyed before it. The other tests
    // with local frames keep the same order.
    DialogFrame frame(&dialog, QStringLiteral("Własne filtry"), 900);
    // Added in a different order than they stand: the frame puts each in its place.
    QPushButton* main = frame.addMainAction(QStringLiteral("apply"), QStringLiteral("Zastosuj filtry"));
    QPushButton* cancel = frame.addCancel(QStringLiteral("cancel"));
    QPushButton* retry = frame.addAction(QStringLiteral("retry"), QStringLiteral("Spróbuj ponownie"));
    QPushButton* clear = frame.addButton(QStringLiteral("clear"), QStringLiteral("Wyczyść własne"));
    dialog.show();
    processPendingEvents();

    // Sorting by the laid-out x position gives the row as the user reads it, from left to right,
    // independent of the order of the calls above.
    const QList<QPushButton*> byPlace = [&] {
        QList<QPushButton*> buttons{main, cancel, retry, clear};
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        return buttons;
    }();
    EXPECT_EQ(byPlace, (QList<QPushButton*>{clear, cancel, retry, main}));
    // The left button stands apart from the group at the right.
    EXPECT_GT(cancel->x() - clear->geometry().right(), 8 + 1);
    // The main action ends at the body's right edge. QRect::right() is the last column inside the
    // rectangle, hence the width less one: a body 900 wide ends at column 899 of its own
    // coordinates.
    EXPECT_EQ(main->geometry().right(), frame.body()->mapTo(&dialog, QPoint(frame.body()->width() - 1, 0)).x());

    EXPECT_EQ(cancel->text(), QStringLiteral("Anuluj"));
    EXPECT_EQ(cancel->property("variant").toString(), QStringLiteral("text"));
    EXPECT_EQ(main->property("variant").toString(), QStringLiteral("filled"));
    EXPECT_TRUE(main->isDefault());
    // Qt makes push buttons inside a dialog auto-default, so Enter could press whichever of them
    // has the focus. The frame has to switch that off to leave Enter to the main action.
    for (QPushButton* button : {cancel, retry, clear})
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
}

TEST_F(TestDialogFrame, CancelAndCloseRejectTheMainActionIsTheCallers)
{
    struct Case {
        const char* name;
        bool close;
    };
    for (const Case c : {Case{"cancel", false}, Case{"close", true}}) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        DialogFrame frame(&dialog, QStringLiteral("Tytuł"), 300);
        QPushButton* button = c.close ? frame.addClose(QStringLiteral("close")) : frame.addCancel(QStringLiteral("x"));
        EXPECT_EQ(button->text(), c.close ? QStringLiteral("Zamknij") : QStringLiteral("Anuluj"));
        // open() returns at once, unlike exec(), so the test can go on and click the button
        // itself.
        dialog.open();
        button->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }

    QDialog dialog;
    DialogFrame frame(&dialog, QStringLiteral("Tytuł"), 300);
    QPushButton* save = frame.addMainAction(QStringLiteral("save"), QStringLiteral("Zapisz"));
    dialog.open();
    save->click();
    EXPECT_TRUE(dialog.isVisible()) << "the main action decides itself when the dialog closes";
}

TEST_F(TestDialogFrame, ErrorLineShowsOnlyWithAText)
{
    QDialog dialog;
    DialogFrame frame(&dialog, QStringLiteral("Nowy klient"), 300);
    frame.addMainAction(QStringLiteral("save"), QStringLiteral("Zapisz"));
    // The first call creates the line and gives it its object name. The call without a name below
    // has to return that same label instead of making an unnamed second one.
    QLabel* line = frame.errorLine(QStringLiteral("customer-error"));
    EXPECT_EQ(frame.errorLine(), line) << "made once";
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("customer-error")), line);
    dialog.show();
    processPendingEvents();
    // A child of a dialog that is not shown counts as invisible anyway, so this check means
    // something only after show().
    EXPECT_FALSE(line->isVisible());

    frame.showError(QStringLiteral("Podaj nazwę klienta."));
    processPendingEvents();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Podaj nazwę klienta."));
    EXPECT_EQ(line->property("textRole").toString(), QStringLiteral("error"));
    // Between the body and the buttons.
    const QPushButton* save = dialog.findChild<QPushButton*>(QStringLiteral("save"));
    EXPECT_LT(line->geometry().bottom(), save->geometry().top());
    EXPECT_GT(line->geometry().top(), frame.scrollArea()->geometry().bottom());

    // An empty text is the way to take the message away, and the line hides within the call,
    // without waiting for events.
    frame.showError(QString());
    EXPECT_FALSE(line->isVisible());
}

TEST_F(TestDialogFrame, TitleIsTheHeadingAndTheWindowTitle)
{
    QDialog dialog;
    DialogFrame frame(&dialog, QStringLiteral("Sprawdzanie wersji"), 300);
    EXPECT_EQ(frame.title()->text(), QStringLiteral("Sprawdzanie wersji"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sprawdzanie wersji"));
    frame.setTitle(QStringLiteral("Nowa wersja 1.29.0"));
    EXPECT_EQ(frame.title()->text(), QStringLiteral("Nowa wersja 1.29.0"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nowa wersja 1.29.0"));
}

TEST_F(TestDialogFrame, WidthFollowsTheBodyWhereTheWindowHasRoomAndTheWindowWhereNot)
{
    struct Case {
        const char* name;
        QSize window;
        int bodyWidth;
        int dialogWidth;
        int sideMargin;
    };
    // The dialog takes the body's width plus two margins of 24, or the window's width less 48 if
    // that is smaller. For 560 this gives 608, and a window of 656 leaves exactly 608 too. A body
    // of 680 would need 728, but a window of 700 leaves 652. At 400 the gap shrinks to 16 in
    // total, which leaves 384.
    const Case cases[] = {
        {"wide window: the body's width plus margins", {1280, 720}, 560, 560 + 2 * 24, 24},
        {"a window just wide enough", {560 + 48 + 48, 720}, 560, 560 + 48, 24},
        {"a window narrower than the body: the dialog narrows", {700, 720}, 680, 700 - 48, 24},
        {"under 600 pixels: smaller margins and gap", {400, 720}, 560, 400 - 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = windowOf(c.window);
        QDialog* dialog = dialogWith(window.get(), c.bodyWidth, 2);
        show(dialog);
        EXPECT_EQ(dialog->width(), c.dialogWidth);
        EXPECT_LE(dialog->width(), c.window.width());
        EXPECT_EQ(dialog->layout()->contentsMargins().left(), c.sideMargin);
        // Every paragraph is inside the visible body, none cut at the side.
        const auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("dialog-body-scroll"));
        for (const QLabel* line : dialog->findChildren<QLabel*>()) {
            // The search goes through all depths and also finds labels outside the body, such as
            // the title, which the viewport does not bound.
            if (line->parentWidget() == scroll->widget()) {
                EXPECT_LE(line->geometry().right(), scroll->viewport()->width() - 1);
            }
        }
    }
}

TEST_F(TestDialogFrame, ATallBodyScrollsWithinNinetyPercentOfTheWindow)
{
    auto window = windowOf({1280, 720});
    DialogFrame* frame = nullptr;
    QDialog* tall = dialogWith(window.get(), 480, 60, &frame);
    show(tall);
    // The cap is a share of the window's height: 720 times 0.9 is 648.
    EXPECT_EQ(tall->height(), int(720 * 0.9));
    QScrollBar* bar = frame->scrollArea()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    // The buttons stay in view below the scrolling body.
    const auto* save = tall->findChild<QPushButton*>(QStringLiteral("save"));
    EXPECT_LE(save->geometry().bottom(), tall->height());

    // The same long body is built again, because the share is set before the dialog is shown. Half
    // of 720 gives 360. The pointer now refers to the new frame, no longer to the first one.
    QDialog* shorter = dialogWith(window.get(), 480, 60, &frame);
    frame->setHeightShare(0.5);
    show(shorter);
    EXPECT_EQ(shorter->height(), 360);

    QDialog* small = dialogWith(window.get(), 480, 2, &frame);
    show(small);
    EXPECT_LT(small->height(), 300) << "a short body gets a short dialog";
    EXPECT_FALSE(frame->scrollArea()->verticalScrollBar()->isVisible());
    // Centred over the window.
    EXPECT_NEAR(small->geometry().center().x(), window->geometry().center().x(), 1);
    // One pixel of tolerance covers the rounding when the difference between the two heights is
    // odd.
    EXPECT_NEAR(small->geometry().center().y(), window->geometry().center().y(), 1);
}

TEST_F(TestDialogFrame, LeftButtonsWrapOnANarrowWindowAndEveryCaptionStaysWhole)
{
    struct Case {
        const char* name;
        QSize window;
        int bodyWidth;
        bool wraps;
    };
    // Both cases ask for a body of 700. The wide window grants it, while the one 420 wide leaves
    // far less, so the two left buttons no longer fit beside Cancel and the main action.
    const Case cases[] = {
        {"wide window: one row", {1280, 720}, 700, false},
        {"narrow window: the left buttons wrap", {420, 860}, 700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = windowOf(c.window);
        DialogFrame* frame = nullptr;
        QDialog* dialog = dialogWith(window.get(), c.bodyWidth, 2, &frame);
        // The left buttons join after Cancel and the main action were added by dialogWith, but
        // before the dialog is shown and its width settled.
        QPushButton* basic = frame->addButton(QStringLiteral("basic"), QStringLiteral("Tylko podstawowe"));
        QPushButton* all = frame->addButton(QStringLiteral("all"), QStringLiteral("Włącz wszystkie"));
        show(dialog);

        EXPECT_LE(dialog->width(), c.window.width());
        const auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancel"));
        const auto* save = dialog->findChild<QPushButton*>(QStringLiteral("save"));
        for (const QPushButton* button : std::initializer_list<const QPushButton*>{basic, all, cancel, save}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // The size hint is the width the button wants for its caption, so a narrower button
            // would cut it.
            EXPECT_GE(button->width(), button->sizeHint().width()) << "caption cut";
            // The position is mapped to the dialog because a button's own geometry is relative to
            // its direct parent, which need not be the dialog.
            const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog));
        }
        const int basicTop = basic->mapTo(dialog, QPoint(0, 0)).y();
        const int allTop = all->mapTo(dialog, QPoint(0, 0)).y();
        // Wrapping is read from the positions: the second left button stands lower than the first
        // exactly when the row was broken.
        EXPECT_EQ(allTop > basicTop, c.wraps);
        // The right group keeps its row beside the first left button.
        EXPECT_EQ(save->mapTo(dialog, QPoint(0, 0)).x() + save->width(),
                  frame->body()->mapTo(dialog, QPoint(frame->body()->width(), 0)).x());
    }
}

} // namespace
} // namespace tinctoria::test
