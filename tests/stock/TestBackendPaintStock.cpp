// The "Farby" page against the local backend: a stock member works the page from end to end, an edit made after a
// delivery on another device keeps that delivery, and members without the inventory right or of another workshop are
// refused by the server whatever their device sends.

#include "support/PaintStockScreenDriver.h"
#include "support/PictureBytes.h"
#include "support/TwoSidedStoreTest.h"

#include "base/StartDetached.h"
#include "shell/ui/ConfirmDialog.h"
#include "stock/StockMovements.h"
#include "stock/ui/PaintEditorDialog.h"
#include "stock/ui/PaintSupplierEditor.h"
#include "stock/ui/StockHistoryDialog.h"
#include "stock/ui/StockMovementDialog.h"

namespace tinctoria::test {
namespace {

// Runs the stock page, its dialogs and the store against a real server database, so each expected
// value is read back with SQL as well as from the device. SetUp puts one card on the server and
// keeps an equal copy; device() then builds a store whose local file already holds that card and
// signs it in. The local file states which rights the device believes it has, while addMember sets
// the rights the server applies, so a test can make the two disagree. Changes travel through the
// store's queue of pending operations, so tests wait for settled() before they look at the server.
class TestBackendPaintStock : public TwoSidedStoreTest {
protected:
    // The base SetUp must run first, because the insert needs its server and company id. The
    // amounts 10, 1 and 30 stand both in m_card and in the SQL text; change them together, or
    // devices start with a card that differs from the server's.
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_card.id = newId();
        m_card.name = QStringLiteral("Czarny mat");
        m_card.ralColor = QStringLiteral("RAL 9005");
        m_card.finish = QStringLiteral("Gładka matowa");
        m_card.quantityKg = 10.0;
        m_card.minimumKg = 1.0;
        m_card.unitCost = 30.0;
        server().sql(
            QStringLiteral("insert into public.powders (id, company_id, product_name, ral_color, finish, "
                           "quantity_kg, minimum_kg, unit_cost) values ($1::uuid, $2::uuid, $3, $4, $5, 10, 1, "
                           "30)"),
            {utf8(m_card.id), utf8(m_companyId), utf8(m_card.name), utf8(m_card.ralColor), utf8(m_card.finish)});
    }

    // A signed-in device of the person with its own data file holding the card, as a refresh left it.
    AppStore& device(const QString& fileName, const Person& person, Json membership = Json::object())
    {
        auto* client = new BackendClient(BackendSettings{server().baseUrl(), server().apiKey()});
        AppStore& store = keep(makeAppStore(m_folder.filePath(fileName), client));
        Json data = Json::object();
        data["companyId"] = utf8(m_companyId);
        data["memberUserId"] = utf8(person.id);
        data["memberRole"] = "owner";
        data["powders"] = Json::array({m_card.toJson()});
        // Given keys replace the defaults above, so {"memberRole": "worker"} turns the owner into
        // a worker. This changes only what the device believes; the server's membership is
        // untouched.
        for (auto it = membership.begin(); it != membership.end(); ++it)
            data[it.key()] = it.value();
        QFile file(m_folder.filePath(fileName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json::dump(data));
        // Closing flushes the buffered text, which must be on disk before loadLocalData reads the
        // same path.
        file.close();
        runTask(store.loadLocalData());
        signIn(store, person);
        return store;
    }

    // (quantity, minimum, name) of a card on the server; none when it is gone.
    std::optional<std::tuple<double, double, QString>> serverCard(const QString& id)
    {
        const Json rows = server().sql(QStringLiteral("select quantity_kg::float8 as kg, minimum_kg::float8 as min, "
                                                      "product_name from public.powders where id = $1::uuid"),
                                       {utf8(id)});
        // A deleted card gives no row, and at(0) below would throw on an empty result.
        if (rows.empty())
            return std::nullopt;
        return std::make_tuple(rows.at(0).at("kg").get<double>(), rows.at(0).at("min").get<double>(),
                               text(rows.at(0).at("product_name")));
    }

    // An idle store may still have writes queued, so both conditions are needed before the
    // server's rows can be compared.
    static bool settled(AppStore& store) { return !store.actionBusy() && store.data().pendingOperations.isEmpty(); }

    // No test assigns to it after SetUp, so it remains the 10 kg copy even when a delivery has
    // since changed the server's row.
    Powder m_card;
};

// Titles keep the order in which findChildren meets the labels; the caller relies on it to check
// that the newest movement comes first.
QStringList historyMovementTitles(StockHistoryDialog& dialog)
{
    QStringList titles;
    for (QLabel* title : dialog.findChildren<QLabel*>(QStringLiteral("stock-movement-title")))
        titles.append(title->text());
    return titles;
}

TEST_F(TestBackendPaintStock, AStockMemberWorksThePage)
{
    // The right is granted twice: on the server through addMember and in the device's own file
    // through device().
    const Person keeper = createPerson(QStringLiteral("magazyn"));
    addMember(m_companyId, keeper, QStringLiteral("worker"), Json{{"can_manage_inventory", true}});
    AppStore& store =
        device(QStringLiteral("keeper.json"), keeper, Json{{"memberRole", "worker"}, {"canManageInventory", true}});
    syncOnce(store);
    ASSERT_TRUE(store.canManageInventory());
    // The picker lambda holds a reference to this variable, so it is declared before the services
    // and the screen and outlives both.
    std::optional<PickedPhoto> picture = PickedPhoto{pngPicture(400, 300), QStringLiteral("png")};
    PaintStockServices services;
    services.pickImage = [&picture] { return handOverPicture(picture); };
    PaintStockScreen screen(store, services);
    screen.resize(1280, 900);
    screen.show();
    processPendingEvents();

    // A paint with a sample of its colour.
    press(&screen, "paint-add");
    auto* editor = waitForWindow<PaintEditorDialog>();
    ASSERT_NE(editor, nullptr);
    typeInto(control<QLineEdit>(editor, "paint-name"), QStringLiteral("Zieleń mchu"));
    typeInto(control<QLineEdit>(editor, "paint-ral"), QStringLiteral("RAL 6005"));
    typeInto(control<QLineEdit>(editor, "paint-quantity"), QStringLiteral("10"));
    press(editor, "paint-sample-pick");
    // The sample is prepared in the background. Saving before it is ready could store the card
    // without its picture, which the length check below would catch.
    ASSERT_TRUE(waitUntil([&] { return !editor->preparingSample() && !editor->fields().sampleBase64.isEmpty(); }));
    press(editor, "paint-save");
    // Two cards are the one from SetUp and the new one.
    ASSERT_TRUE(waitUntil([&] { return store.data().powders.size() == 2 && settled(store); }));
    const auto added = std::find_if(store.data().powders.cbegin(), store.data().powders.cend(),
                                    [](const Powder& p) { return p.ralColor == QLatin1String("RAL 6005"); });
    ASSERT_NE(added, store.data().powders.cend());
    // The id is copied because the iterator points into the store's list, which the following
    // steps change.
    const QString paintId = added->id;
    // No minimum was typed, so the 5 is what a new card gets when that field is left alone.
    EXPECT_EQ(serverCard(paintId), std::make_tuple(10.0, 5.0, QStringLiteral("Zieleń mchu")));
    EXPECT_GT(
        server()
            .sql(QStringLiteral("select length(sample_image_base64) as n from public.powders where id = $1::uuid"),
                 {utf8(paintId)})
            .at(0)
            .at("n")
            .get<int>(),
        100);

    // A delivery and a correction.
    const std::pair<const char*, const char*> movements[] = {{"delivery", "3"}, {"correction", "-0,5"}};
    // Starting from 10 kg, the delivery gives 13 and the correction, typed with a decimal comma,
    // gives 12.5.
    for (const auto& [option, amount] : movements) {
        // Detached, so the test can go on to find and fill the dialog that the task opens.
        startDetached(screen.onPaintOptionSelected(paintId, QString::fromLatin1(option)), &screen);
        auto* dialog = waitForWindow<StockMovementDialog>();
        ASSERT_NE(dialog, nullptr);
        typeInto(control<QLineEdit>(dialog, "stock-movement-amount"), QString::fromLatin1(amount));
        press(dialog, "stock-movement-save");
        // The dialog must be gone before the next round, or waitForWindow could find the old one.
        ASSERT_TRUE(waitUntil([&] { return !visibleWindow<StockMovementDialog>() && settled(store); })) << option;
    }
    EXPECT_EQ(std::get<0>(*serverCard(paintId)), 12.5);
    EXPECT_DOUBLE_EQ(store.powderById(paintId)->quantityKg, 12.5);

    // The history, newest first.
    startDetached(screen.onPaintOptionSelected(paintId, QStringLiteral("history")), &screen);
    auto* history = waitForWindow<StockHistoryDialog>();
    ASSERT_NE(history, nullptr);
    // The negative correction is listed as a loss, and amounts are shown with three decimals.
    EXPECT_EQ(historyMovementTitles(*history), (QStringList{"Strata • -0.500 kg", "Dostawa • +3.000 kg"}));
    press(history, "stock-history-close");

    // Deleting the paint.
    startDetached(screen.onPaintOptionSelected(paintId, QStringLiteral("delete")), &screen);
    auto* confirmation = waitForWindow<ConfirmDialog>();
    ASSERT_NE(confirmation, nullptr);
    press(confirmation, "confirm");
    ASSERT_TRUE(waitUntil([&] { return !store.powderById(paintId) && settled(store); }));
    EXPECT_EQ(serverCard(paintId), std::nullopt);

    // A supplier found by its NIP; the phone is still the member's to give.
    press(&screen, "paint-add-supplier");
    auto* supplier = waitForWindow<PaintSupplierEditor>();
    ASSERT_NE(supplier, nullptr);
    typeInto(control<QLineEdit>(supplier, "supplier-tax-id"), QStringLiteral("526-104-17-27"));
    press(supplier, "supplier-lookup");
    ASSERT_TRUE(waitUntil([&] { return !supplier->lookupBusy() && !supplier->message().isEmpty(); }));
    EXPECT_TRUE(supplier->message().startsWith(QStringLiteral("Dane pobrane: rejestr REGON.")))
        << supplier->message().toStdString();
    EXPECT_EQ(supplier->fields().name, QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(supplier->fields().address, QStringLiteral("ul. Przemysłowa 14, 02-232 Warszawa"));
    press(supplier, "supplier-save");
    // The lookup filled in the name and address but no phone, so the first save is refused. The
    // editor stays usable and the second save succeeds.
    EXPECT_EQ(supplier->message(), QStringLiteral("Uzupełnij nazwę firmy i numer telefonu."));
    typeInto(control<QLineEdit>(supplier, "supplier-phone"), QStringLiteral("22 610 40 17"));
    press(supplier, "supplier-save");
    ASSERT_TRUE(waitUntil([&] { return store.data().paintSuppliers.size() == 1 && settled(store); }));
    const Json rows = server().sql(
        QStringLiteral("select name, tax_id, phone from public.paint_suppliers where company_id = $1::uuid"),
        {utf8(m_companyId)});
    ASSERT_EQ(rows.size(), 1u);
    // The number was typed with dashes and is stored as digits alone.
    EXPECT_EQ(text(rows.at(0).at("tax_id")), QStringLiteral("5261041727"));
    EXPECT_EQ(text(rows.at(0).at("phone")), QStringLiteral("22 610 40 17"));

    // Both sides agree after a refresh.
    const QList<Powder> powders = store.data().powders;
    const QList<PaintSupplier> suppliers = store.data().paintSuppliers;
    syncOnce(store);
    EXPECT_EQ(store.data().powders, powders);
    EXPECT_EQ(store.data().paintSuppliers, suppliers);
    closeOpenDialogs();
}

// The server's stock goes 10 + 5 = 15 with the office's delivery, stays 15 through the desk's
// edit, and ends at 15 - 2 = 13.
TEST_F(TestBackendPaintStock, AnEditMadeAfterADeliveryElsewhereKeepsTheDelivery)
{
    AppStore& desk = device(QStringLiteral("desk.json"), m_owner);
    AppStore& office = device(QStringLiteral("office.json"), m_owner);
    // The editor opens on the desk while the office books a delivery.
    PaintEditorDialog editor(desk, m_card, {});
    editor.open();
    processPendingEvents();
    // An empty result means the change was accepted; a refused one returns a value.
    EXPECT_EQ(runTask(office.adjustPowderStock(m_card, 5, QStringLiteral("delivery"), QStringLiteral("WZ 7"))),
              std::nullopt);
    EXPECT_EQ(std::get<0>(*serverCard(m_card.id)), 15.0);

    // The quantity field still shows 10 and is left alone, so saving must not send it as the new
    // stock.
    typeInto(control<QLineEdit>(&editor, "paint-minimum"), QStringLiteral("4"));
    typeInto(control<QLineEdit>(&editor, "paint-name"), QStringLiteral("Czarny mat premium"));
    press(&editor, "paint-save");
    ASSERT_TRUE(waitUntil([&] { return !editor.isVisible() && settled(desk); }));
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(15.0, 4.0, QStringLiteral("Czarny mat premium")));

    // A changed "Stan kg" is booked as the difference from what the editor showed: 10 → 8 takes 2 kg.
    PaintEditorDialog again(desk, *desk.powderById(m_card.id), {});
    again.open();
    typeInto(control<QLineEdit>(&again, "paint-quantity"), QStringLiteral("8"));
    press(&again, "paint-save");
    ASSERT_TRUE(waitUntil([&] { return !again.isVisible() && settled(desk); }));
    // Storing the typed 8 as it stands would have wiped out the office's 5 kg.
    EXPECT_EQ(std::get<0>(*serverCard(m_card.id)), 13.0);

    syncOnce(desk);
    syncOnce(office);
    EXPECT_DOUBLE_EQ(desk.powderById(m_card.id)->quantityKg, 13.0);
    EXPECT_EQ(desk.data().powders, office.data().powders);
    const QList<StockMovementEntry> movements = runTask(loadStockMovements(desk, m_card.id));
    // Only stock changes make entries: neither the card's first 10 kg nor the edit of name and
    // minimum appears here.
    ASSERT_EQ(movements.size(), 2);
    EXPECT_EQ(movements[0].type, QStringLiteral("loss"));
    EXPECT_EQ(movements[0].deltaKg, -2.0);
    EXPECT_EQ(movements[1].type, QStringLiteral("delivery"));
    EXPECT_EQ(movements[1].note, QStringLiteral("WZ 7"));
}

TEST_F(TestBackendPaintStock, MembersWithoutTheRightAndOtherWorkshopsAreRefusedByTheServer)
{
    AppStore& owner = device(QStringLiteral("owner.json"), m_owner);
    // Leaves 12 kg and one movement on the server, so the empty histories below come from refused
    // reading and not from a lack of entries.
    EXPECT_EQ(runTask(owner.adjustPowderStock(m_card, 2, QStringLiteral("delivery"), {})), std::nullopt);

    const Person worker = createPerson(QStringLiteral("pracownik"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
    const Person stranger = createPerson(QStringLiteral("obcy"));
    createCompany(stranger, QStringLiteral("Inna lakiernia"));
    // Both devices believe they may keep this workshop's stock.
    AppStore& workerDevice =
        device(QStringLiteral("worker.json"), worker, Json{{"memberRole", "worker"}, {"canManageInventory", true}});
    // The file names this workshop with the default owner role, although the stranger owns a
    // different one.
    AppStore& strangerDevice = device(QStringLiteral("stranger.json"), stranger);

    for (AppStore* store : {&workerDevice, &strangerDevice}) {
        Powder renamed = m_card;
        renamed.name = QStringLiteral("Przejęta");
        EXPECT_NE(runTask(store->updatePowder(renamed)), std::nullopt);
        EXPECT_NE(runTask(store->adjustPowderStock(m_card, -1, QStringLiteral("loss"), {})), std::nullopt);
        Powder foreign = m_card;
        // A fresh id rules out a duplicate key as the reason for the refusal.
        foreign.id = newId();
        EXPECT_NE(runTask(store->addPowder(foreign)), std::nullopt);
        PaintSupplier supplier{newId(), QStringLiteral("Podstawiony dostawca"), {}, QStringLiteral("600000000")};
        EXPECT_NE(runTask(store->savePaintSupplier(supplier)), std::nullopt);
        // A delete the row-level rules let match nothing: the server keeps the card.
        runTask(store->deletePowder(m_card));
        EXPECT_TRUE(runTask(loadStockMovements(*store, m_card.id)).isEmpty());
        // A refused write must leave the queue too, or it would be sent again later.
        EXPECT_TRUE(store->data().pendingOperations.isEmpty());
    }
    // 10 + 2 from the owner's delivery; neither the rename nor the loss got through.
    EXPECT_EQ(serverCard(m_card.id), std::make_tuple(12.0, 1.0, QStringLiteral("Czarny mat")));
    for (const char* table : {"powders", "paint_suppliers"}) {
        // A table name cannot be an SQL parameter, so it is put into the text from the fixed list
        // above.
        const Json count =
            server().sql(QStringLiteral("select count(*)::int as n from public.%1 where company_id = $1::uuid")
                             .arg(QLatin1String(table)),
                         {utf8(m_companyId)});
        // One side is made a std::string so that the text is compared and not two pointers.
        EXPECT_EQ(count.at(0).at("n"), table == std::string("powders") ? 1 : 0) << table;
    }
    EXPECT_EQ(runTask(loadStockMovements(owner, m_card.id)).size(), 1);
}

} // namespace
} // namespace tinctoria::test
