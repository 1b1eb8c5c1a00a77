// The "Dostawcy" page offscreen over a store whose backend cannot be reached (changes stay queued): the list by
// category and search, the contact buttons and their links, the editor and the delete question.

#include "support/StoreFixture.h"
#include "support/SuppliersAndApplicatorsFixture.h"
#include "support/WidgetDriving.h"

#include "shell/ui/ConfirmDialog.h"

#include "shell/ui/PageLayout.h"
#include "stock/ui/SuppliersScreen.h"
#include "stock/ui/WorkshopSupplierCard.h"
#include "stock/ui/WorkshopSupplierEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tinctoria::test {
namespace {

// Each test gets a suppliers page over a store loaded with five sample firms, presses its buttons
// and compares the cards on screen with the data in the store. Links go to a recorder whose answer
// a test can switch to failure through m_opens. Saves and deletions finish asynchronously, so the
// tests wait for the store to change before they look at the page. The last test replaces both
// store and screen with a list of a hundred firms.
class TestSuppliersScreen : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        writeData(Json{{"companyId", "c1"},
                       {"memberUserId", "user-1"},
                       {"memberRole", "owner"},
                       {"workshopSuppliers", sampleWorkshopSuppliersJson()}});
        // The data is written first, because this load is what brings the firms into the store the
        // screen is built on.
        runTask(m_store->loadLocalData());
        m_screen = std::make_unique<SuppliersScreen>(*m_store, [this](const QUrl& url) {
            m_opened.append(url);
            // m_opens is read at the moment of the call, so a test can make opening fail after the
            // screen has been built.
            return m_opens;
        });
        m_screen->resize(1280, 900);
        m_screen->show();
        processPendingEvents();
    }

    void TearDown() override
    {
        closeOpenDialogs();
        // The screen was built over *m_store, so it goes before the base fixture is torn down.
        m_screen.reset();
        AppStoreFixture::TearDown();
    }

    // Names come in the order of the cards, so comparing the list checks the sorting as well as
    // the filter. A card that counts as shown but is not visible fails here too.
    QStringList shownNames() const
    {
        QStringList names;
        for (WorkshopSupplierCard* card : m_screen->shownCards()) {
            EXPECT_TRUE(card->isVisible());
            names.append(card->supplier().name);
        }
        return names;
    }

    // Looks only among the cards shown now, so a firm that is filtered out gives null. Callers
    // that pass the result straight to press() rely on the firm being listed.
    WorkshopSupplierCard* cardOf(const QString& id) const
    {
        for (WorkshopSupplierCard* card : m_screen->shownCards()) {
            if (card->supplier().id == id)
                return card;
        }
        return nullptr;
    }

    // The number is the button's place in the category row: 0 lifts the filter, and the categories
    // start at 1.
    void chooseCategory(int index)
    {
        press(m_screen.get(), QStringLiteral("suppliers-category-%1").arg(index).toLatin1().constData());
    }

    QString emptyMessage() const
    {
        // The label can exist while hidden, so only a visible one counts as a message; otherwise
        // the result is an empty string.
        auto* message = m_screen->findChild<QLabel*>(QStringLiteral("empty-state-message"));
        return message && message->isVisible() ? message->text() : QString();
    }

    std::unique_ptr<SuppliersScreen> m_screen;
    QList<QUrl> m_opened;
    bool m_opens = true;
};

TEST_F(TestSuppliersScreen, ListsByCategoryAndSearch)
{
    // Preferred firms come first and the rest follow by name, which is why "Haki-Pol Zawieszki"
    // stands before "Abra-Tech".
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Haki-Pol Zawieszki"), QStringLiteral("Abra-Tech"),
                                         QStringLiteral("Bez Kontaktu sp. z o.o."), QStringLiteral("Maskol"),
                                         QStringLiteral("Stary Wpis")}));
    EXPECT_EQ(emptyMessage(), QString());

    chooseCategory(7); // "Inne": the firm stored without a category
    EXPECT_EQ(m_screen->categoryFilter(), QStringLiteral("Inne"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Stary Wpis")});
    // The card names the same category as the filter, so a firm without one is not left with a
    // blank label.
    EXPECT_EQ(cardOf(QStringLiteral("s-5"))->findChild<QLabel*>(QStringLiteral("workshop-supplier-category"))->text(),
              QStringLiteral("Inne"));

    chooseCategory(6); // "BHP": nobody, although other firms exist
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(emptyMessage(), QStringLiteral("Brak dostawców w tej kategorii."));

    // Back to all categories first: the search works together with the filter, and under "BHP"
    // every search would come out empty.
    chooseCategory(0);
    auto* search = control<QLineEdit>(m_screen.get(), "suppliers-search");
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Szukaj po nazwie, kontakcie lub asortymencie"));
    // Part of the contact's surname in lower case finds the firm, so the search covers the contact
    // and ignores case.
    typeInto(search, QStringLiteral("wiśniew"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Haki-Pol Zawieszki")});
    // The firm's name does not contain this word, so the match comes from another of its fields.
    typeInto(search, QStringLiteral("zaślepki"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Maskol")});
    typeInto(search, QStringLiteral("5260250995"));
    EXPECT_TRUE(shownNames().isEmpty());
    // A search without results shows the same message as an empty category, even with no category
    // chosen.
    EXPECT_EQ(emptyMessage(), QStringLiteral("Brak dostawców w tej kategorii."));
}

TEST_F(TestSuppliersScreen, ContactButtonsFollowTheFirmsDataAndOpenTheirLinks)
{
    const auto shown = [](WorkshopSupplierCard* card, const char* name) {
        // isVisibleTo() asks whether the button is shown within its card, whatever the state of
        // the widgets around the card.
        return control<QPushButton>(card, name)->isVisibleTo(card);
    };
    WorkshopSupplierCard* complete = cardOf(QStringLiteral("s-1"));
    WorkshopSupplierCard* none = cardOf(QStringLiteral("s-3"));
    ASSERT_TRUE(complete && none);
    for (const char* button :
         {"workshop-supplier-call", "workshop-supplier-sms", "workshop-supplier-email", "workshop-supplier-web"}) {
        EXPECT_TRUE(shown(complete, button)) << button;
        EXPECT_FALSE(shown(none, button)) << button;
    }
    EXPECT_TRUE(complete->findChild<QLabel*>(QStringLiteral("workshop-supplier-preferred"))->isVisibleTo(complete));
    EXPECT_FALSE(none->findChild<QLabel*>(QStringLiteral("workshop-supplier-preferred"))->isVisibleTo(none));
    // Contact, address and range each take a line of one label, in this order.
    EXPECT_EQ(complete->findChild<QLabel*>(QStringLiteral("workshop-supplier-details"))->text(),
              QStringLiteral("Kontakt: Grażyna Wiśniewska\nul. Fabryczna 7, 90-001 Łódź\nZawieszki ze stali "
                             "nierdzewnej, haki S i druty"));

    press(complete, "workshop-supplier-web");
    press(complete, "workshop-supplier-call");
    press(complete, "workshop-supplier-email");
    // The presses follow one another, so the recorded links are in the same order: web, phone,
    // e-mail.
    ASSERT_EQ(m_opened.size(), 3);
    EXPECT_EQ(m_opened.at(0).toString(), QStringLiteral("https://hakipol.pl"));
    EXPECT_EQ(m_opened.at(1).scheme(), QStringLiteral("tel"));
    // The number keeps its spaces in the link.
    EXPECT_EQ(m_opened.at(1).path(), QStringLiteral("+48 600 100 200"));
    EXPECT_EQ(m_opened.at(2).toString(), QStringLiteral("mailto:biuro@hakipol.pl"));
    // A link that opened leaves no notice; only the failure below produces one.
    EXPECT_EQ(snackText(*m_screen), QString());

    m_opens = false;
    press(complete, "workshop-supplier-sms");
    EXPECT_EQ(snackText(*m_screen), QStringLiteral("Nie udało się otworzyć wybranej aplikacji."));
}

TEST_F(TestSuppliersScreen, NewFirmNeedsANameAndIsFiledUnderHangers)
{
    press(m_screen.get(), "suppliers-add");
    auto* editor = waitForWindow<WorkshopSupplierEditor>();
    ASSERT_NE(editor, nullptr);
    // A new firm starts in the hangers category, so it can be saved without touching this field.
    EXPECT_EQ(control<QComboBox>(editor, "workshop-supplier-category-field")->currentText(),
              QStringLiteral("Zawieszki lakiernicze"));
    // The editor offers the seven categories alone; the filter row has one button more, number 0
    // for all firms.
    EXPECT_EQ(control<QComboBox>(editor, "workshop-supplier-category-field")->count(), 7);

    // The name is still empty, so saving is refused and the editor stays open with the error at
    // the field.
    press(editor, "workshop-supplier-save");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->nameError(), QStringLiteral("Wpisz nazwę firmy."));

    // The spaces around both values are there to be trimmed: "  Nowa Firma  " must be stored as
    // "Nowa Firma", and the lookup below searches for exactly that.
    typeInto(control<QLineEdit>(editor, "workshop-supplier-name-field"), QStringLiteral("  Nowa Firma  "));
    typeInto(control<QLineEdit>(editor, "workshop-supplier-phone-field"), QStringLiteral(" 600 700 800 "));
    press(editor, "workshop-supplier-save");
    // Five sample firms and the new one make 6.
    ASSERT_TRUE(waitUntil([&] { return m_store->data().workshopSuppliers.size() == 6; }));
    processPendingEvents();

    const auto added =
        std::find_if(m_store->data().workshopSuppliers.cbegin(), m_store->data().workshopSuppliers.cend(),
                     [](const WorkshopSupplier& s) { return s.name == QLatin1String("Nowa Firma"); });
    ASSERT_NE(added, m_store->data().workshopSuppliers.cend());
    EXPECT_EQ(added->category, QStringLiteral("Zawieszki lakiernicze"));
    EXPECT_EQ(added->phone, QStringLiteral("600 700 800"));
    EXPECT_FALSE(added->preferred);
    // The notice comes once the save has finished its turn, which can be after the firm is in memory.
    EXPECT_TRUE(waitUntil([&] { return snackText(*m_screen) == QStringLiteral("Dostawca został zapisany."); }))
        << snackText(*m_screen).toStdString();
    // The backend cannot be reached, so the save remains in the queue, as a single operation.
    ASSERT_EQ(m_store->data().pendingOperations.size(), 1);
    EXPECT_EQ(m_store->data().pendingOperations.first().type, QStringLiteral("upsert"));
    EXPECT_TRUE(waitUntil([&] { return shownNames().contains(QStringLiteral("Nowa Firma")); }));
}

TEST_F(TestSuppliersScreen, EditingKeepsTheFirmAndCancelSavesNothing)
{
    press(cardOf(QStringLiteral("s-2")), "workshop-supplier-edit");
    auto* editor = waitForWindow<WorkshopSupplierEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLineEdit>(editor, "workshop-supplier-name-field")->text(), QStringLiteral("Abra-Tech"));
    typeInto(control<QLineEdit>(editor, "workshop-supplier-name-field"), QStringLiteral("Inna nazwa"));
    press(editor, "workshop-supplier-cancel");
    processPendingEvents();
    // The name was changed before cancelling, so an empty queue shows that the edit was dropped
    // and not merely that there was nothing to save.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_EQ(snackText(*m_screen), QString());

    // The card is looked up again instead of being kept from before, so the test does not depend
    // on the list leaving its cards in place.
    press(cardOf(QStringLiteral("s-2")), "workshop-supplier-edit");
    editor = waitForWindow<WorkshopSupplierEditor>();
    ASSERT_NE(editor, nullptr);
    control<QCheckBox>(editor, "workshop-supplier-preferred-field")->setChecked(true);
    press(editor, "workshop-supplier-save");
    // The operation can be queued while the action is still running, so the wait covers both
    // conditions.
    ASSERT_TRUE(waitUntil([&] { return !m_store->data().pendingOperations.isEmpty() && !m_store->actionBusy(); }));
    processPendingEvents();
    // A preferred firm moves to the front, beside the other preferred one, by name.
    EXPECT_EQ(shownNames().mid(0, 2), (QStringList{QStringLiteral("Abra-Tech"), QStringLiteral("Haki-Pol Zawieszki")}));
    // Still five: the edited firm replaced its old entry and was not added beside it.
    EXPECT_EQ(m_store->data().workshopSuppliers.size(), 5);
}

TEST_F(TestSuppliersScreen, DeleteAsksFirst)
{
    press(cardOf(QStringLiteral("s-4")), "workshop-supplier-delete");
    auto* box = waitForWindow<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Usunąć dostawcę?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Firma „Maskol” zostanie usunięta z kartoteki."));
    press(box, "cancel");
    processPendingEvents();
    // Cancelling leaves all five firms; the second round below confirms the same question and
    // brings them to 4.
    EXPECT_EQ(m_store->data().workshopSuppliers.size(), 5);

    press(cardOf(QStringLiteral("s-4")), "workshop-supplier-delete");
    box = waitForWindow<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    press(box, "confirm");
    ASSERT_TRUE(waitUntil([&] { return m_store->data().workshopSuppliers.size() == 4; }));
    processPendingEvents();
    EXPECT_FALSE(shownNames().contains(QStringLiteral("Maskol")));
    // Unlike a save, a completed deletion shows no notice.
    EXPECT_EQ(snackText(*m_screen), QString());
}

TEST_F(TestSuppliersScreen, LongListShowsCardsStepByStep)
{
    Json firms = Json::array();
    // The numbers run from 1000 to 1099, all with four digits, so sorting by name gives the same
    // order as counting and "Firma 1099" is last.
    for (int i = 0; i < 100; ++i)
        firms.push_back(Json{{"id", "f-" + std::to_string(i)}, {"name", "Firma " + std::to_string(1000 + i)}});
    // The old store is disposed of and the screen destroyed before the new store takes its place,
    // so no screen is left pointing at a store that is gone.
    m_store->dispose();
    m_screen.reset();
    m_store = makeStore();
    writeData(
        Json{{"companyId", "c1"}, {"memberUserId", "user-1"}, {"memberRole", "owner"}, {"workshopSuppliers", firms}});
    runTask(m_store->loadLocalData());
    // A window that one step of these small cards fills.
    m_screen = std::make_unique<SuppliersScreen>(*m_store, nullptr);
    // The screen has no link opener this time, since this test presses no contact button.
    m_screen->resize(1280, 400);
    m_screen->show();
    processPendingEvents();

    EXPECT_EQ(m_screen->listed().size(), 100);
    EXPECT_EQ(m_screen->shownCards().size(), SuppliersScreen::cardsPerStep);
    QScrollBar* bar = m_screen->findChild<PageLayout*>()->scrollArea()->verticalScrollBar();
    // The number of rounds is limited, so a list that stops growing fails the check below instead
    // of looping forever. With steps of 30, for example, three rounds would be needed (60, 90,
    // 100) and 100 / 30 + 2 = 5 allowed.
    for (int round = 0; round < 100 / SuppliersScreen::cardsPerStep + 2 && m_screen->shownCards().size() < 100;
         ++round) {
        // Reaching the end of the scroll range brings in the next step. The maximum is read anew
        // each round because added cards make the page longer.
        bar->setValue(bar->maximum());
        processPendingEvents();
    }
    EXPECT_EQ(m_screen->shownCards().size(), 100);
    EXPECT_EQ(m_screen->shownCards().last()->supplier().name, QStringLiteral("Firma 1099"));

    const QList<WorkshopSupplierCard*> made = m_screen->shownCards();
    // "firma 10" matches all hundred names, so the listed firms stay the same and only the return
    // to the first step can be seen.
    typeInto(control<QLineEdit>(m_screen.get(), "suppliers-search"), QStringLiteral("firma 10"));
    EXPECT_EQ(m_screen->listed().size(), 100);
    EXPECT_EQ(m_screen->shownCards().size(), SuppliersScreen::cardsPerStep) << "a new search starts from the top";
    // Compares pointers, not names, so cards rebuilt with the same content would fail.
    EXPECT_EQ(m_screen->shownCards(), made.mid(0, SuppliersScreen::cardsPerStep)) << "the first cards are reused";

    // A window taller than one step of cards gets as many as fill it, with nothing to scroll yet.
    m_screen->resize(1280, 4000);
    // The result of the wait is not checked here; if no cards are added in time, the next line
    // reports it.
    waitUntil([&] { return m_screen->shownCards().size() > SuppliersScreen::cardsPerStep; });
    EXPECT_GT(m_screen->shownCards().size(), SuppliersScreen::cardsPerStep);
    // The shown cards are the beginning of the listed firms, without gaps: with n cards, the last
    // one is the firm at index n - 1.
    EXPECT_EQ(m_screen->shownCards().last()->supplier().name,
              m_screen->listed().at(m_screen->shownCards().size() - 1).name);
}

} // namespace
} // namespace tinctoria::test
