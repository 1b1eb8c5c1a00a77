// "Dowolny kolor RAL" offscreen: typing narrows the suggestions, "Dodaj" returns the colour or keeps the dialog open
// (with the error for a code outside the palette), "Anuluj" returns nothing.

#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "stock/ui/AnyRalColorDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tinctoria {
namespace {

using test::processPendingEvents;

// Looks the controls up once by object name, so the tests read and press them without repeating
// the names. The pointers are not owned and are valid only while the dialog lives. findChild
// returns null for a name it does not find.
struct PickerDriver {
    explicit PickerDriver(AnyRalColorDialog& dialog)
        : colour(dialog.findChild<QLineEdit*>(QStringLiteral("any-ral-colour")))
        , quantity(dialog.findChild<QLineEdit*>(QStringLiteral("any-ral-quantity")))
        , finish(dialog.findChild<QComboBox*>(QStringLiteral("any-ral-finish")))
        , error(dialog.findChild<QLabel*>(QStringLiteral("any-ral-error")))
        , add(dialog.findChild<QPushButton*>(QStringLiteral("any-ral-add")))
        , cancel(dialog.findChild<QPushButton*>(QStringLiteral("any-ral-cancel")))
    {
    }

    void type(QLineEdit* field, const QString& text) const
    {
        // keyClicks inserts at the cursor, so the prefilled text is selected first and the first
        // key replaces it. Without this, typing 7016 would be added to the "RAL 7016" the dialog
        // starts with.
        field->selectAll();
        QTest::keyClicks(field, text);
        // The suggestions list stays open after typing; a user closes it before reaching for the buttons.
        if (field->completer())
            field->completer()->popup()->hide();
    }

    QLineEdit* colour;
    QLineEdit* quantity;
    QComboBox* finish;
    QLabel* error;
    QPushButton* add;
    QPushButton* cancel;
};

TEST(TestAnyRalColorDialog, StartsWithAnthraciteMatAndTwentyFiveKilograms)
{
    AnyRalColorDialog dialog;
    const PickerDriver picker(dialog);
    ASSERT_NE(picker.colour, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dowolny kolor RAL"));
    EXPECT_EQ(picker.colour->text(), QStringLiteral("RAL 7016"));
    EXPECT_EQ(picker.colour->placeholderText(), QStringLiteral("np. RAL 7016"));
    EXPECT_EQ(picker.quantity->text(), QStringLiteral("25"));
    EXPECT_EQ(picker.finish->currentText(), QStringLiteral("Mat"));
    EXPECT_EQ(picker.finish->count(), 5);
    EXPECT_EQ(picker.add->text(), QStringLiteral("Dodaj"));
    EXPECT_EQ(picker.cancel->text(), QStringLiteral("Anuluj"));
}

TEST(TestAnyRalColorDialog, DodajReturnsTheColourOrKeepsTheDialogOpen)
{
    struct Row {
        const char* colour;
        const char* quantity;
        std::optional<ExtraRalColor> chosen;
        QString error;
    };
    // The first row leaves out the "RAL " prefix and the second uses a decimal comma; both are
    // accepted and returned in full form, as "RAL 7016" and 2.5. The last row is refused for its
    // zero quantity, and there the colour error stays empty.
    const Row rows[] = {
        {"7016", "25", ExtraRalColor{QStringLiteral("RAL 7016"), 25.0, QStringLiteral("Satyna")}, QString()},
        {"RAL 9005", "2,5", ExtraRalColor{QStringLiteral("RAL 9005"), 2.5, QStringLiteral("Satyna")}, QString()},
        {"RAL 5000", "25", std::nullopt, QStringLiteral("Wybierz prawidłowy kolor RAL")},
        {"RAL 7016", "0", std::nullopt, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        // Each row gets its own dialog, so neither a chosen colour nor an error can carry over
        // from the row before.
        AnyRalColorDialog dialog;
        const PickerDriver picker(dialog);
        // open() shows the dialog and returns, so the test can go on typing. The dialog must be
        // shown, because the isVisible checks below would be false for the children of a hidden
        // window.
        dialog.open();
        processPendingEvents();
        picker.type(picker.colour, QString::fromUtf8(row.colour));
        picker.type(picker.quantity, QString::fromUtf8(row.quantity));
        // Entry 1 is "Satyna", the finish the accepted rows expect; the dialog itself starts on
        // "Mat".
        picker.finish->setCurrentIndex(1);
        QTest::mouseClick(picker.add, Qt::LeftButton);
        processPendingEvents();
        EXPECT_EQ(dialog.chosenColor(), row.chosen);
        // The dialog closes exactly when a colour was chosen. The zero quantity therefore leaves
        // it open although no error text shows.
        EXPECT_EQ(dialog.isVisible(), !row.chosen.has_value());
        EXPECT_EQ(picker.error->isVisible(), !row.error.isEmpty());
        EXPECT_EQ(picker.error->text(), row.error);
    }
}

TEST(TestAnyRalColorDialog, TypingNarrowsTheSuggestionsAndClearsTheError)
{
    AnyRalColorDialog dialog;
    const PickerDriver picker(dialog);
    dialog.open();
    picker.type(picker.colour, QStringLiteral("RAL 5000"));
    QTest::mouseClick(picker.add, Qt::LeftButton);
    EXPECT_TRUE(picker.error->isVisible());
    EXPECT_TRUE(dialog.suggestions().isEmpty());

    // Lower case finds the same colours as upper case, and the text is matched from the start of
    // the code: "ral 901" leaves the five codes from 9010 to 9018.
    picker.type(picker.colour, QStringLiteral("ral 901"));
    EXPECT_FALSE(picker.error->isVisible());
    EXPECT_EQ(dialog.suggestions(),
              (QStringList{QStringLiteral("RAL 9010"), QStringLiteral("RAL 9011"), QStringLiteral("RAL 9016"),
                           QStringLiteral("RAL 9017"), QStringLiteral("RAL 9018")}));
    picker.colour->clear();
    // With nothing but a space typed, the whole palette of 212 colours is suggested. A real key
    // press is sent because clear() changes the text without counting as an edit by the user.
    QTest::keyClick(picker.colour, Qt::Key_Space);
    EXPECT_EQ(dialog.suggestions().size(), 212);
}

TEST(TestAnyRalColorDialog, ShowReturnsTheChosenColourOrNothing)
{
    QWidget screen;
    screen.resize(800, 600);
    screen.show();
    for (const bool add : {true, false}) {
        // The click is queued before the dialog exists. The zero timer fires once runTask lets
        // events run, and by then the dialog is a child of the screen. The flag is captured by
        // value, so it stays right for its own round.
        QTimer::singleShot(0, &screen, [&screen, add] {
            auto* dialog = screen.findChild<AnyRalColorDialog*>();
            ASSERT_NE(dialog, nullptr);
            const PickerDriver picker(*dialog);
            QTest::mouseClick(add ? picker.add : picker.cancel, Qt::LeftButton);
        });
        const std::optional<ExtraRalColor> chosen = test::runTask(showAnyRalColorDialog(&screen));
        if (add)
            EXPECT_EQ(chosen, (ExtraRalColor{QStringLiteral("RAL 7016"), 25.0, QStringLiteral("Mat")}));
        else
            EXPECT_EQ(chosen, std::nullopt);
        // The next round searches the same screen by type, so what this round's closing left in
        // the event queue is handled first.
        processPendingEvents();
    }
}

} // namespace
} // namespace tinctoria
