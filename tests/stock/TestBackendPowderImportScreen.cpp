// The catalogue import screen against the local backend: a workbook and a CSV imported by a member with stock and
// price rights, a second run finding every row a duplicate, and an import stopped at its 30th row resumed without
// writing anything twice. Each test ends by comparing the device with the server.

#include "support/PowderImportDriver.h"
#include "support/TwoSidedStoreTest.h"
#include "support/XlsxFixture.h"

#include "stock/ui/PowderImportScreen.h"

#include <QCheckBox>
#include <QLabel>

namespace tinctoria::test {
namespace {

class TestBackendPowderImportScreen : public TwoSidedStoreTest {
protected:
    AppStore& memberStore()
    {
        const Person member = createPerson(QStringLiteral("stock"));
        addMember(m_companyId, member, QStringLiteral("worker"),
                  Json{{"can_manage_inventory", true}, {"can_view_prices", true}});
        AppStore& store = keep(makeStore());
        seedDataFile(store, Json{{"memberUserId", utf8(member.id)},
                                 {"memberRole", "worker"},
                                 {"canManageInventory", true},
                                 {"canViewPrices", true}});
        signIn(store, member);
        return store;
    }

    std::unique_ptr<PowderImportScreen> open(AppStore& store)
    {
        auto screen = std::make_unique<PowderImportScreen>(store, m_files.services());
        screen->resize(1100, 900);
        screen->show();
        processPendingEvents();
        return screen;
    }

    void importAll(PowderImportScreen& screen, const QString& name, const QByteArray& bytes,
                   bool createSuppliers = false)
    {
        m_files.pickNext(name, bytes);
        runTask(screen.chooseFile());
        processPendingEvents();
        if (createSuppliers) {
            control<QCheckBox>(&screen, "import-create-suppliers")->click();
            processPendingEvents();
        }
        press(&screen, "import-start");
        answerImportConfirmation(true);
        waitUntil([&] { return !screen.state().busy; }, std::chrono::seconds(60));
    }

    static QString message(PowderImportScreen& screen)
    {
        auto* label = control<QLabel>(&screen, "import-message");
        return label->isVisibleTo(&screen) ? label->text() : QString();
    }

    // The device's cards and suppliers equal the server's once read back.
    void expectBothSidesAgree(AppStore& store)
    {
        auto fresh = makeStore();
        seedDataFile(*fresh);
        signIn(*fresh);
        syncOnce(*fresh);
        EXPECT_EQ(fresh->data().powders, store.data().powders);
        EXPECT_EQ(fresh->data().paintSuppliers.size(), store.data().paintSuppliers.size());
        fresh->dispose();
    }

    PowderImportFiles m_files;
};

TEST_F(TestBackendPowderImportScreen, AWorkbookAndACsvImportOnceAndASecondRunAddsNothing)
{
    AppStore& store = memberStore();
    auto screen = open(store);
    importAll(*screen, QStringLiteral("baza.xlsx"),
              simpleWorkbook({{"Nazwa", "RAL", "Wykończenie", "Ilość (kg)", "Cena", "Dostawca"},
                              {"Grafit", "7024", "Drobna struktura", "5", "30", "Proszki Śląsk"},
                              {"Biel", "ral9016", "", "2,5", "28,40", "Proszki Śląsk"}}),
              true);
    EXPECT_EQ(message(*screen), QString());
    EXPECT_EQ(screen->state().newConfirmed, 2);
    press(screen.get(), "import-new");
    importAll(*screen, QStringLiteral("baza.csv"), catalogueCsv({QStringLiteral("Czerń;9005;;10;31,50;2;;")}));
    EXPECT_EQ(serverPowderCount(), 3);
    EXPECT_EQ(store.data().paintSuppliers.size(), 1);

    // The same files again: every row is a duplicate of its card and the import cannot start.
    press(screen.get(), "import-new");
    m_files.pickNext(QStringLiteral("baza.csv"), catalogueCsv({QStringLiteral("Czerń;9005;;10;31,50;2;;")}));
    runTask(screen->chooseFile());
    processPendingEvents();
    EXPECT_EQ(control<QLabel>(screen.get(), "import-summary")->text(),
              QStringLiteral("Do zapisu: 0 · duplikaty: 1 · błędy: 0"));
    EXPECT_FALSE(control<QPushButton>(screen.get(), "import-start")->isEnabled());

    // The result file is saved with the rows' statuses.
    runTask(screen->saveResult());
    ASSERT_FALSE(m_files.saves().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(m_files.saves().last().bytes).contains(QStringLiteral("\"Duplikat\"")));
    EXPECT_EQ(serverPowderCount(), 3);
    expectBothSidesAgree(store);
}

TEST_F(TestBackendPowderImportScreen, AnImportStoppedAtItsThirtiethRowResumesWithoutWritingTwice)
{
    AppStore& store = memberStore();
    // 971 cards already: the 30th new card passes the server's limit of 1000.
    server().sql(QStringLiteral("insert into public.powders (company_id, product_name, ral_color) select $1::uuid, "
                                "'Stara ' || n, '' from generate_series(1, 971) n"),
                 {utf8(m_companyId)});
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
        lines.append(QStringLiteral("Farba %1;%2;;1;10;;;").arg(i).arg(1000 + i));
    auto screen = open(store);
    importAll(*screen, QStringLiteral("baza.csv"), catalogueCsv(lines));
    EXPECT_EQ(message(*screen),
              QStringLiteral("Zatrzymano na wierszu 31. Osiągnięto limit 1000 kartotek farb. Pozostałych wierszy nie "
                             "zapisano.\nMożesz ponowić import. Zapisane farby nie zostaną dodane ponownie."));
    EXPECT_EQ(screen->state().newConfirmed, 29);

    // Room is made; the next row reaches the server but its answer is lost on the way back.
    server().sql(
        QStringLiteral("delete from public.powders where company_id = $1::uuid and product_name like 'Stara %'"),
        {utf8(m_companyId)});
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/import_powder_catalog_row"));
    press(screen.get(), "import-start");
    EXPECT_TRUE(answerImportConfirmation(true).startsWith(QStringLiteral("Do zapisania: 21 farb.")));
    waitUntil([&] { return !screen->state().busy; }, std::chrono::seconds(60));
    EXPECT_TRUE(message(*screen).startsWith(QStringLiteral("Zatrzymano na wierszu 31. ")));

    press(screen.get(), "import-start");
    EXPECT_TRUE(answerImportConfirmation(true).startsWith(QStringLiteral("Do zapisania: 21 farb.")));
    waitUntil([&] { return !screen->state().busy; }, std::chrono::seconds(60));
    EXPECT_EQ(message(*screen), QString());
    EXPECT_EQ(screen->state().newConfirmed, 49);
    EXPECT_EQ(screen->state().existingConfirmed, 1);
    EXPECT_EQ(serverPowderCount(), 50);
    expectBothSidesAgree(store);
}

} // namespace
} // namespace tinctoria::test
