// The "Aplikatory" page offscreen over a store whose backend cannot be reached (changes stay queued): cards with and
// without a known model, the header actions and the limit of six, the preset picker, the editor, the menu and the
// service call.

#include "support/StoreFixture.h"
#include "support/SuppliersAndApplicatorsFixture.h"
#include "support/WidgetDriving.h"

#include "shell/ui/ConfirmDialog.h"

#include "production/ApplicatorPreset.h"
#include "production/ui/ApplicatorCard.h"
#include "production/ui/ApplicatorEditorDialog.h"
#include "production/ui/ApplicatorPresetPicker.h"
#include "production/ui/ApplicatorsPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// Drives the applicators page as a user would, by pressing named controls and reading the snack
// messages, then checks the store's data for the outcome. Each test calls open() first, which
// loads a register from JSON and builds the page on it. Later changes reach the store through the
// page's dialogs or directly through fillTo(). Links the page wants opened go to a recording
// callback instead of the system.
class TestApplicatorsPage : public AppStoreFixture {
protected:
    void open(const Json& applicators)
    {
        // The file has to be written before the store loads it, and the page is built only after
        // the load, so it starts with the register in place.
        writeData(Json{
            {"companyId", "c1"}, {"memberUserId", "user-1"}, {"memberRole", "owner"}, {"applicators", applicators}});
        runTask(m_store->loadLocalData());
        // The callback reads m_opens at the time of the press, so a test can change the outcome
        // without building the page again.
        m_page = std::make_unique<ApplicatorsPage>(*m_store, [this](const QUrl& url) {
            m_dialled.append(url);
            return m_opens;
        });
        m_page->resize(1280, 900);
        m_page->show();
        processPendingEvents();
    }

    void TearDown() override
    {
        // Dialogs close first, then the page goes, and only then does the base class take down the
        // fixture, because the page works on its store.
        closeOpenDialogs();
        m_page.reset();
        AppStoreFixture::TearDown();
    }

    // Returns null when no card has the id. Cards hidden explicitly are passed over, so callers
    // check the result before using it.
    ApplicatorCard* cardOf(const QString& id) const
    {
        for (auto* card : m_page->findChildren<ApplicatorCard*>()) {
            if (card->property("applicatorId").toString() == id && !card->isHidden())
                return card;
        }
        return nullptr;
    }

    // Keeps the store's own order, which lets the tests check sorting as well as content.
    QStringList names() const
    {
        QStringList out;
        for (const Applicator& applicator : m_store->data().applicators)
            out.append(applicator.name);
        return out;
    }

    // Adds entries past the page, as another device's refresh would.
    void fillTo(int count)
    {
        // Counts from the present size: with three entries, fillTo(5) adds x-3 and x-4, and a
        // later fillTo(6) adds only x-5. Each gets its own model, since a new entry with a saved
        // model is refused. A failed assertion leaves this helper but not the test that called it.
        for (int i = int(m_store->data().applicators.size()); i < count; ++i) {
            Applicator extra;
            extra.id = QStringLiteral("x-%1").arg(i);
            extra.name = QStringLiteral("Zapas %1").arg(i);
            extra.model = QStringLiteral("Z-%1").arg(i);
            ASSERT_EQ(runTask(m_store->addApplicator(extra)), std::nullopt);
        }
        processPendingEvents();
    }

    QPushButton* button(const char* name) const { return control<QPushButton>(m_page.get(), name); }

    std::unique_ptr<ApplicatorsPage> m_page;
    // Records each address handed to the opener, also when the opener reports failure.
    QList<QUrl> m_dialled;
    // What the opener reports back to the page; false stands for a phone link that could not be
    // opened.
    bool m_opens = true;
};

TEST_F(TestApplicatorsPage, EmptyRegisterInvitesTheFirstEntry)
{
    open(Json::array());
    auto* message = m_page->findChild<QLabel*>(QStringLiteral("empty-state-message"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Dodaj aplikator używany w lakierni."));
    EXPECT_EQ(button("applicators-own")->text(), QStringLiteral("Własny (0/6)"));
    EXPECT_TRUE(button("applicators-pick")->isEnabled());

    press(m_page.get(), "applicators-manuals");
    EXPECT_EQ(snackText(*m_page), QStringLiteral("Ta część programu jest w przygotowaniu."));
}

TEST_F(TestApplicatorsPage, CardsShowTheKnownModelOrTheMissingManual)
{
    open(sampleApplicatorsJson());
    ApplicatorCard* gema = cardOf(QStringLiteral("a-1"));
    ApplicatorCard* own = cardOf(QStringLiteral("a-2"));
    // Both cards are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(gema && own);
    EXPECT_NE(gema->findChild<QLabel*>(QStringLiteral("applicator-picture")), nullptr);
    EXPECT_FALSE(gema->findChild<QLabel*>(QStringLiteral("applicator-picture"))->pixmap().isNull());
    EXPECT_NE(gema->findChild<QPushButton*>(QStringLiteral("applicator-manual")), nullptr);
    EXPECT_EQ(gema->findChild<QLabel*>(QStringLiteral("applicator-service-name"))->text(),
              QStringLiteral("Serwis Gema – Piotr"));
    // A model that is not known gets no picture label at all, rather than an empty one.
    EXPECT_EQ(own->findChild<QLabel*>(QStringLiteral("applicator-picture")), nullptr);
    EXPECT_EQ(own->findChild<QLabel*>(QStringLiteral("applicator-no-manual"))->text(),
              QStringLiteral("Brak potwierdzonej dokumentacji tego modelu. Sprawdź nazwę producenta i dokładne "
                             "oznaczenie urządzenia."));
    EXPECT_EQ(own->findChild<QPushButton*>(QStringLiteral("applicator-call")), nullptr)
        << "no service phone, no call button";
    EXPECT_EQ(button("applicators-own")->text(), QStringLiteral("Własny (3/6)"));

    press(gema, "applicator-call");
    ASSERT_EQ(m_dialled.size(), 1);
    EXPECT_EQ(m_dialled.first().toString(), QStringLiteral("tel:+48601202303"));
    // Checked before the failing call: a call that opens must leave no message behind.
    EXPECT_EQ(snackText(*m_page), QString());
    m_opens = false;
    press(gema, "applicator-call");
    EXPECT_EQ(snackText(*m_page), QStringLiteral("Nie udało się otworzyć telefonu."));

    press(gema, "applicator-manual");
    EXPECT_EQ(snackText(*m_page), QStringLiteral("Ta część programu jest w przygotowaniu."));
}

TEST_F(TestApplicatorsPage, EveryPresetPictureIsInTheResources)
{
    open(Json::array());
    // QPixmap does not report a missing file, it just stays null, so a wrong resource path would
    // otherwise show up only as a blank picture.
    for (const ApplicatorPreset& preset : applicatorPresets())
        EXPECT_FALSE(QPixmap(preset.imageResource()).isNull()) << preset.imageAsset.toStdString();
}

TEST_F(TestApplicatorsPage, PickerMarksSavedModelsAndAddsAPreset)
{
    open(sampleApplicatorsJson());
    press(m_page.get(), "applicators-pick");
    auto* picker = waitForWindow<ApplicatorPresetPicker>();
    ASSERT_NE(picker, nullptr);
    // One preset is already in the sample register and the other is not, which covers both states
    // of the add button.
    auto* sprint = control<QPushButton>(picker, "applicator-preset-add-wagner-sprint-xe");
    auto* encore = control<QPushButton>(picker, "applicator-preset-add-nordson-encore-lt");
    EXPECT_EQ(sprint->text(), QStringLiteral("Dodany"));
    EXPECT_FALSE(sprint->isEnabled());
    EXPECT_EQ(encore->text(), QStringLiteral("Dodaj"));
    EXPECT_TRUE(encore->isEnabled());

    encore->click();
    // The picker deletes itself once it has closed, so it is watched, not held.
    ASSERT_TRUE(waitUntil([watched = QPointer(picker)] { return !watched || !watched->isVisible(); }));
    // The new entry is sorted in by name, between Gema and Pistolet warsztatowy, which is why its
    // notes are read at index 1 below.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Gema"), QStringLiteral("Nordson"),
                                    QStringLiteral("Pistolet warsztatowy"), QStringLiteral("Wagner")}));
    EXPECT_EQ(m_store->data().applicators.at(1).notes, QStringLiteral("Ręczny system proszkowy do codziennej pracy."));
    // The backend cannot be reached, so the one addition stays in the queue while the local list
    // already shows it.
    EXPECT_EQ(m_store->data().pendingOperations.size(), 1);
}

TEST_F(TestApplicatorsPage, AtSixBothAddActionsAreOffAndAnOpenPickerIsRefused)
{
    open(sampleApplicatorsJson());
    // Five entries leave one place free; at six the pick button would be off and the picker could
    // not be opened.
    fillTo(5);
    press(m_page.get(), "applicators-pick");
    auto* picker = waitForWindow<ApplicatorPresetPicker>();
    ASSERT_NE(picker, nullptr);

    // The last place is taken while the picker is open. The page turns its buttons off, but the
    // picker still offers the preset, so the limit must be enforced again on adding.
    fillTo(6);
    EXPECT_FALSE(button("applicators-pick")->isEnabled());
    EXPECT_FALSE(button("applicators-own")->isEnabled());
    EXPECT_EQ(button("applicators-own")->text(), QStringLiteral("Własny (6/6)"));

    press(picker, "applicator-preset-add-sames-inocart-vt");
    // The refusal appears in the picker's own snack, and the picker stays open with the register
    // still at six.
    ASSERT_TRUE(waitUntil([&] { return !snackText(*picker).isEmpty(); }));
    EXPECT_EQ(snackText(*picker), QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(m_store->data().applicators.size(), 6);
}

TEST_F(TestApplicatorsPage, EditorChecksTheNameAndTheModelOfANewEntry)
{
    open(sampleApplicatorsJson());
    press(m_page.get(), "applicators-own");
    auto* editor = waitForWindow<ApplicatorEditorDialog>();
    ASSERT_NE(editor, nullptr);
    auto* name = control<QLineEdit>(editor, "applicator-name-field");
    auto* model = control<QLineEdit>(editor, "applicator-model-field");
    EXPECT_EQ(control<QLineEdit>(editor, "applicator-contact-phone-field")->placeholderText(),
              QStringLiteral("np. +48 600 000 000"));

    // A name of blanks counts as empty, so nothing is saved and the editor stays open for
    // correction.
    typeInto(name, QStringLiteral("   "));
    press(editor, "applicator-save");
    EXPECT_EQ(snackText(*editor), QStringLiteral("Wpisz nazwę urządzenia."));
    EXPECT_TRUE(editor->isVisible());

    typeInto(name, QStringLiteral("Drugi pistolet"));
    typeInto(model, QStringLiteral(" pw-2000 "));
    press(editor, "applicator-save");
    // The snack still shows the earlier message, so waiting for any text would end at once; the
    // wait is for a different one.
    ASSERT_TRUE(waitUntil([&] { return snackText(*editor) != QLatin1String("Wpisz nazwę urządzenia."); }));
    EXPECT_EQ(snackText(*editor), QStringLiteral("Ten model aplikatora jest już zapisany."));
    EXPECT_TRUE(editor->isVisible());

    typeInto(model, QStringLiteral(" PW-3000 "));
    typeInto(control<QLineEdit>(editor, "applicator-contact-phone-field"), QStringLiteral(" 600 000 111 "));
    press(editor, "applicator-save");
    ASSERT_TRUE(waitUntil([watched = QPointer(editor)] { return !watched || !watched->isVisible(); }));
    EXPECT_EQ(m_store->data().applicators.size(), 4);
    // Looked up by name because the position depends on sorting. The model and phone were typed
    // with blanks around them and must be stored without.
    const auto added = std::find_if(m_store->data().applicators.cbegin(), m_store->data().applicators.cend(),
                                    [](const Applicator& a) { return a.name == QLatin1String("Drugi pistolet"); });
    ASSERT_NE(added, m_store->data().applicators.cend());
    EXPECT_EQ(added->model, QStringLiteral("PW-3000"));
    EXPECT_EQ(added->serviceContactPhone, QStringLiteral("600 000 111"));
}

TEST_F(TestApplicatorsPage, MenuEditsToATakenModelAndDeletesAfterConfirmation)
{
    open(sampleApplicatorsJson());
    // A copy, so the entry passed to the menu stays as it was while the store's list changes.
    const Applicator own = m_store->data().applicators.at(1);
    m_page->onMenuAction(QStringLiteral("edit"), own);
    auto* editor = waitForWindow<ApplicatorEditorDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLineEdit>(editor, "applicator-name-field")->text(), QStringLiteral("Pistolet warsztatowy"));
    // Editing may use a model that another entry already has, whereas adding a new entry with a
    // saved model is refused.
    typeInto(control<QLineEdit>(editor, "applicator-model-field"), QStringLiteral("sprint xe"));
    typeInto(control<QLineEdit>(editor, "applicator-name-field"), QStringLiteral("awaryjny"));
    press(editor, "applicator-save");
    ASSERT_TRUE(waitUntil([watched = QPointer(editor)] { return !watched || !watched->isVisible(); }));
    // Names compare by character code: "W" is 87 and "a" is 97, so "awaryjny" comes after
    // "Wagner".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Gema"), QStringLiteral("Wagner"), QStringLiteral("awaryjny")}))
        << "capitals before small letters";
    processPendingEvents();

    m_page->onMenuAction(QStringLiteral("unknown"), own);
    processPendingEvents();
    // An action the page does not know must open nothing. This holds only if the editor above is
    // gone, hence the events processed before it.
    EXPECT_EQ(visibleWindow<QDialog>(), nullptr);

    m_page->onMenuAction(QStringLiteral("delete"), m_store->data().applicators.at(0));
    auto* box = waitForWindow<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Usunąć aplikator?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Gema"));
    // Cancelling must leave all three entries; the same deletion is then asked for again and
    // confirmed.
    press(box, "cancel");
    processPendingEvents();
    EXPECT_EQ(m_store->data().applicators.size(), 3);

    m_page->onMenuAction(QStringLiteral("delete"), m_store->data().applicators.at(0));
    box = waitForWindow<ConfirmDialog>();
    ASSERT_NE(box, nullptr);
    press(box, "confirm");
    // The removal may finish after the press returns, so the size is awaited before the names are
    // compared.
    ASSERT_TRUE(waitUntil([&] { return m_store->data().applicators.size() == 2; }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Wagner"), QStringLiteral("awaryjny")}));
}

} // namespace
} // namespace tinctoria::test
