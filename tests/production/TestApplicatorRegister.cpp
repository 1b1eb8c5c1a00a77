// The applicators register's rules and its add action: the limit of six, one entry per model (checked only when
// adding), the editor's name check and trimming, and the service call.

#include "support/StoreFixture.h"

#include "production/ApplicatorActions.h"
#include "production/ApplicatorRegister.h"

namespace tinctoria {
namespace {

using test::runTask;

// Notes and service contact keep their defaults; a test that needs them sets them afterwards.
Applicator entry(const QString& id, const QString& name, const QString& model)
{
    Applicator applicator;
    applicator.id = id;
    applicator.name = name;
    applicator.model = model;
    return applicator;
}

// Names and models are numbered so that no two entries share a model, which keeps the duplicate
// rule out of the tests of the limit. A count of 5 gives "id-0" to "id-4".
QList<Applicator> entries(int count)
{
    QList<Applicator> list;
    for (int i = 0; i < count; ++i)
        list.append(entry(QStringLiteral("id-%1").arg(i), QStringLiteral("Pistolet %1").arg(i),
                          QStringLiteral("Model %1").arg(i)));
    return list;
}

TEST(TestApplicatorRegister, LimitOfSix)
{
    // "Inny" is not among the numbered models, so a refusal below can come from the limit alone.
    const Applicator fresh = entry(QStringLiteral("new"), QStringLiteral("Nowy"), QStringLiteral("Inny"));
    EXPECT_TRUE(mayAddApplicator(entries(5)));
    EXPECT_EQ(applicatorAddRefusal(entries(5), fresh), std::nullopt);
    EXPECT_FALSE(mayAddApplicator(entries(6)));
    EXPECT_EQ(applicatorAddRefusal(entries(6), fresh), QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));
    // A list already above the limit is refused too, so the check cannot be a plain comparison
    // with exactly six.
    EXPECT_EQ(applicatorAddRefusal(entries(7), fresh), QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));
    EXPECT_EQ(ownApplicatorActionText(entries(0)), QStringLiteral("Własny (0/6)"));
    EXPECT_EQ(ownApplicatorActionText(entries(6)), QStringLiteral("Własny (6/6)"));
}

TEST(TestApplicatorRegister, ModelEqualUpToCaseAndBlanksIsTaken)
{
    // The second entry has no model, and that is why "" and "   " count as taken in the table
    // below.
    const QList<Applicator> list{entry(QStringLiteral("a"), QStringLiteral("Wagner"), QStringLiteral("Sprint XE")),
                                 entry(QStringLiteral("b"), QStringLiteral("Własny"), QString())};
    // Case and outer blanks are ignored but inner blanks are not: "  sprint xe " equals "Sprint
    // XE", while "Sprint  XE" with two blanks is a different model. Preset matching is looser and
    // accepts the doubled blank.
    const struct {
        const char* model;
        bool taken;
    } cases[] = {
        {"Sprint XE", true}, {"  sprint xe ", true}, {"SPRINT XE", true},   {"", true},
        {"   ", true},       {"Sprint  XE", false},  {"Sprint 2 B", false},
    };
    for (const auto& c : cases) {
        const Applicator fresh = entry(QStringLiteral("new"), QStringLiteral("Nowy"), QString::fromUtf8(c.model));
        EXPECT_EQ(applicatorAddRefusal(list, fresh),
                  c.taken ? std::optional<QString>(QStringLiteral("Ten model aplikatora jest już zapisany."))
                          : std::nullopt)
            << c.model;
    }
}

TEST(TestApplicatorRegister, PresetIsAddedWhenAnEntryHasItsModelIgnoringCase)
{
    // Positions 0 and 5 are the Sprint XE and the Encore LT, in the order the preset tests pin
    // down.
    const ApplicatorPreset& sprintXe = applicatorPresets().at(0);
    const ApplicatorPreset& encore = applicatorPresets().at(5);
    // The name has nothing to do with Wagner, which shows that the model alone decides whether a
    // preset counts as added.
    const QList<Applicator> list{entry(QStringLiteral("a"), QStringLiteral("Ręcznie"), QStringLiteral("sprint xe"))};
    EXPECT_TRUE(isPresetAdded(list, sprintXe));
    EXPECT_FALSE(isPresetAdded(list, encore));

    // The preset supplies name, model and notes, and the id comes from the caller. The service
    // contact stays empty, as a preset knows none.
    const Applicator fromPreset = applicatorFromPreset(encore, QStringLiteral("p1"));
    EXPECT_EQ(fromPreset.name, QStringLiteral("Nordson"));
    EXPECT_EQ(fromPreset.model, QStringLiteral("Encore LT"));
    EXPECT_EQ(fromPreset.notes, QStringLiteral("Ręczny system proszkowy do codziennej pracy."));
    EXPECT_TRUE(fromPreset.serviceContactName.isEmpty());
    EXPECT_TRUE(fromPreset.serviceContactPhone.isEmpty());
}

TEST(TestApplicatorRegister, FormNeedsANameAndSavesTrimmedTexts)
{
    // Starting from no entry gives the fields of a new applicator. A name of blanks alone is
    // treated as missing.
    ApplicatorFormFields fields = ApplicatorFormFields::from(std::nullopt);
    fields.name = QStringLiteral("   ");
    EXPECT_EQ(applicatorFormRefusal(fields), QStringLiteral("Wpisz nazwę urządzenia."));
    fields = {QStringLiteral(" Pistolet "), QStringLiteral(" GM 03 "), QStringLiteral("\nkabina 2\n"),
              QStringLiteral(" Jan Serwis "), QStringLiteral(" +48 600 000 000 ")};
    EXPECT_EQ(applicatorFormRefusal(fields), std::nullopt);
    const Applicator saved = applicatorFromFields(fields, QStringLiteral("id-9"));
    // Only the ends are trimmed: the line breaks around "kabina 2" go, while the blanks inside the
    // phone number stay as typed.
    EXPECT_EQ(saved, (Applicator{QStringLiteral("id-9"), QStringLiteral("Pistolet"), QStringLiteral("GM 03"),
                                 QStringLiteral("kabina 2"), QStringLiteral("Jan Serwis"),
                                 QStringLiteral("+48 600 000 000")}));
    // Opening a saved entry in the editor and saving it untouched must give back an equal entry,
    // or each visit would count as a change.
    EXPECT_EQ(applicatorFromFields(ApplicatorFormFields::from(saved), saved.id), saved);
}

TEST(TestApplicatorRegister, ServiceCallDialsTheNumberOrSaysThePhoneDidNotOpen)
{
    Applicator applicator = entry(QStringLiteral("a"), QStringLiteral("Wagner"), QStringLiteral("Sprint XE"));
    applicator.serviceContactPhone = QStringLiteral(" +48 600 100 200 ");
    QList<QUrl> dialled;
    EXPECT_EQ(callServiceTechnician(
                  [&](const QUrl& url) {
                      dialled.append(url);
                      return true;
                  },
                  applicator),
              std::nullopt);
    // ASSERT stops the test here, because first() on an empty list is not allowed.
    ASSERT_EQ(dialled.size(), 1);
    // For dialling the inner blanks go as well: " +48 600 100 200 " becomes "tel:+48600100200".
    EXPECT_EQ(dialled.first().toString(), QStringLiteral("tel:+48600100200"));

    EXPECT_EQ(callServiceTechnician([](const QUrl&) { return false; }, applicator),
              QStringLiteral("Nie udało się otworzyć telefonu."));
    // An opener with nothing in it ends in the same message as one that returns false, so a caller
    // without a phone function needs no check of its own.
    EXPECT_EQ(callServiceTechnician({}, applicator), QStringLiteral("Nie udało się otworzyć telefonu."));
}

// The add action against a store whose server is out of reach: the change is kept on the device and counts as done.
class TestApplicatorAddAction : public test::AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // The file has to be written before loadLocalData reads it; it makes the user the owner in
        // company c1.
        writeData(Json{{"companyId", "c1"}, {"memberUserId", "user-1"}, {"memberRole", "owner"}});
        runTask(m_store->loadLocalData());
    }
    QStringList names() const
    {
        QStringList out;
        for (const Applicator& applicator : m_store->data().applicators)
            out.append(applicator.name);
        return out;
    }
};

TEST_F(TestApplicatorAddAction, AddsUpToSixInNameOrderCapitalsFirstThenRefuses)
{
    const char* added[] = {"wagner", "Nordson", "Gema", "sames", "Zeta", "Alfa"};
    int index = 0;
    for (const char* name : added) {
        // Models M0 to M5 are all different, so none of the six is turned away as a duplicate.
        Applicator applicator =
            entry(QStringLiteral("id-%1").arg(index), QString::fromUtf8(name), QStringLiteral("M%1").arg(index));
        EXPECT_EQ(runTask(addApplicatorAction(*m_store, applicator)), std::nullopt) << name;
        ++index;
    }
    // The order follows character codes, not the alphabet: capital Z (90) comes before small s
    // (115), so "Zeta" stands ahead of "sames".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gema"), QStringLiteral("Nordson"),
                                    QStringLiteral("Zeta"), QStringLiteral("sames"), QStringLiteral("wagner")}));
    // With the server out of reach each accepted addition leaves one operation waiting, hence six.
    EXPECT_EQ(m_store->data().pendingOperations.size(), 6);

    bool becameBusy = false;
    QObject watching;
    // The flag remembers a busy moment even if the store is idle again when the call returns, so
    // the connection must exist before the call. The watching object is declared after the flag
    // and destroyed first, which cuts the connection before the captured flag goes away.
    QObject::connect(m_store.get(), &AppStore::changed, &watching,
                     [&] { becameBusy = becameBusy || m_store->actionBusy(); });
    EXPECT_EQ(runTask(addApplicatorAction(
                  *m_store, entry(QStringLiteral("id-7"), QStringLiteral("Siódmy"), QStringLiteral("M7")))),
              QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów."));
    EXPECT_FALSE(becameBusy) << "a refusal of the register does not pass through the action runner";
    // The refused entry must not have slipped into the list before the message was returned.
    EXPECT_EQ(m_store->data().applicators.size(), 6);

    // Editing the sixth to a model another entry has is accepted, and the list follows the new name.
    Applicator edited = m_store->data().applicators.last();
    edited.name = QStringLiteral("Beta");
    edited.model = QStringLiteral("m0");
    EXPECT_EQ(runTask(m_store->updateApplicator(edited)), std::nullopt);
    // "Beta" moves from the last place to the second, so an update sorts the list anew instead of
    // keeping the old position.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gema"),
                                    QStringLiteral("Nordson"), QStringLiteral("Zeta"), QStringLiteral("sames")}));
}

TEST_F(TestApplicatorAddAction, SecondEntryWithoutModelIsRefused)
{
    // An empty model is compared like any other, so the register has room for a single entry
    // without one. The second is refused although its name and id differ.
    EXPECT_EQ(runTask(addApplicatorAction(*m_store, entry(QStringLiteral("a"), QStringLiteral("Pierwszy"), QString()))),
              std::nullopt);
    EXPECT_EQ(runTask(addApplicatorAction(*m_store, entry(QStringLiteral("b"), QStringLiteral("Drugi"), QString()))),
              QStringLiteral("Ten model aplikatora jest już zapisany."));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Pierwszy")});
}

} // namespace
} // namespace tinctoria
