// The production centre's own calls against the local backend, driven through its page: a gateway key shown once
// and kept only as a hash, a reading imported from a file, a customer's progress link and its revocation, and the
// quality checks' photos with their limits and rights.

#include "support/FakeFileDialogs.h"
#include "support/ProductionCentreWorkshop.h"
#include "support/TwoSidedStoreTest.h"
#include "support/WidgetDriving.h"

#include "backend/StorageClient.h"
#include "base/StartDetached.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "production/ui/centre/ProductionCopyDialog.h"
#include "production/ui/centre/ProductionRecordForm.h"
#include "production/ui/centre/QualityPhotoDialog.h"
#include "store/ProductionStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tinctoria::test {
namespace {

// Drives the production centre's page as owner, editor and reader, then compares what the page
// shows with what SQL finds on the server. SetUp writes the people, their rights and an order
// before a device opens, so the synchronisation in device() brings them to the store. page() then
// shows one area of the centre, tileButton() finds a control in one tile, and the tests wait for a
// dialog, a notice or the end of the busy state before they read results. Secrets are hashed here
// with SHA-256 in lower-case hex, to be compared with the stored hashes.
QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class TestBackendProductionCentre : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        // The page asks these services for a file, so a test decides what the user picks by
        // setting m_dialogs.answer before pressing the button.
        m_services.fileDialogs = &m_dialogs;
        m_editor = createPerson(QStringLiteral("editor"));
        addMember(m_companyId, m_editor, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
        grant(m_editor, true);
        m_reader = createPerson(QStringLiteral("reader"));
        // The reader gets no order rights either, only the production row with can_edit false
        // added next.
        addMember(m_companyId, m_reader, QStringLiteral("worker"), Json::object());
        grant(m_reader, false);
        m_order = newId();
        server().sql(QStringLiteral("insert into orders (id, company_id, order_number) values ($1::uuid, $2::uuid, "
                                    "'ZL/2026/0412')"),
                     {utf8(m_order), utf8(m_companyId)});
    }

    void TearDown() override
    {
        closeOpenDialogs();
        // The screens are built over stores opened by the base fixture, so they must be gone
        // before its TearDown runs; open dialogs are closed before the screens they may belong to.
        m_screens.clear();
        TwoSidedStoreTest::TearDown();
    }

    void grant(const Person& person, bool edit)
    {
        // Writes the row directly, without the owner's call. It has to happen before device() is
        // called for that person, because the synchronisation there carries the right to the
        // store.
        server().sql(QStringLiteral("insert into business_production_access (company_id, user_id, can_edit) values "
                                    "($1::uuid, $2::uuid, $3::boolean)"),
                     {utf8(m_companyId), utf8(person.id), edit ? "true" : "false"});
    }

    AppStore& device(const Person& person, const QString& file)
    {
        AppStore& store = openDevice(person, file);
        // Waits out a synchronisation that opening may have begun, so the explicit one after it
        // reads everything the test has written so far.
        settle(store);
        runTask(store.productionWorkspace().sync());
        return store;
    }

    static void settle(AppStore& store)
    {
        ProductionStore& production = store.productionWorkspace();
        EXPECT_TRUE(waitUntil([&] { return !production.isSyncBusy(); }, std::chrono::seconds(30)));
    }

    ProductionCenterScreen& page(AppStore& store, int area)
    {
        // The fixture owns the screens until TearDown. Each sits behind a unique_ptr, so a
        // returned reference stays valid when a second page makes the vector grow.
        m_screens.push_back(std::make_unique<ProductionCenterScreen>(store, m_services));
        ProductionCenterScreen& screen = *m_screens.back();
        screen.resize(1280, 900);
        screen.show();
        screen.state().setSelectedArea(area);
        // Lets the page build the chosen area, so its tiles can be found as soon as this returns.
        // The tests use area 2 for quality checks, 4 for the lines and 6 for the customer links.
        processPendingEvents();
        return screen;
    }

    QString saveStation(AppStore& store)
    {
        const QString id = runTask(store.productionWorkspace().saveRecord(
                                       QStringLiteral("resource"),
                                       recordDataWith("resource", Json{{"name", "Linia 1"}, {"type", "line"}})))
                               .id();
        // A save may leave a synchronisation running. Once it has ended, other devices can fetch
        // the station and the server can attach keys to it.
        settle(store);
        return id;
    }

    static QPushButton* tileButton(ProductionCenterScreen& screen, const QString& tile, const char* button)
    {
        // Button names repeat from tile to tile, so the search starts at the tile's own frame.
        // Null means that either the tile or the button in it is absent.
        auto* frame = screen.findChild<QFrame*>(tile);
        return frame ? frame->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
    }

    Json keyRows(const QString& line) const
    {
        // Oldest first, so index 0 is the first key made and index 1 its successor. The lifetime
        // is worked out in days: 7,776,000 seconds between creation and expiry divided by 86,400
        // gives 90.
        return server().sql(QStringLiteral("select key_hash, revoked_at is null as active, "
                                           "round(extract(epoch from expires_at - created_at) / 86400) as days from "
                                           "business_line_keys where company_id = $1::uuid and line_id = $2::uuid "
                                           "order by created_at"),
                            {utf8(m_companyId), utf8(line)});
    }

    FakeFileDialogs m_dialogs;
    ProductionCentreServices m_services;
    Person m_editor;
    Person m_reader;
    QString m_order;
    std::vector<std::unique_ptr<ProductionCenterScreen>> m_screens;
};

TEST_F(TestBackendProductionCentre, TheGatewayKeyIsShownOnceKeptOnlyAsAHashAndReplacesThePreviousOne)
{
    AppStore& owner = device(m_owner, QStringLiteral("owner.json"));
    const QString line = saveStation(owner);
    ProductionCenterScreen& screen = page(owner, 4);
    QString keys[2];
    for (QString& key : keys) {
        // The button is looked up anew in each round, since the page may have rebuilt its tiles
        // after the first key.
        QPushButton* button = tileButton(screen, QStringLiteral("line-tile-") + line, "line-key");
        ASSERT_TRUE(button);
        button->click();
        auto* dialog = waitForWindow<ProductionCopyDialog>(std::chrono::seconds(20));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(),
                  QStringLiteral("Klucz bramki — zapisz teraz"));
        // The dialog's text is JSON meant for copying, and it is the one place where the test can
        // get the plain key.
        const Json shown = json::parse(dialog->text().toUtf8());
        EXPECT_EQ(shown.at("line_id"), utf8(line));
        EXPECT_EQ(shown.at("url"), utf8(owner.backendBaseUrl()));
        EXPECT_EQ(shown.at("info"), "Klucz jest widoczny tylko teraz. Generowanie następnego unieważni poprzedni. "
                                    "Wygaśnięcie po 90 dniach.");
        key = text(shown.at("key"));
        dialog->close();
        // The next click has to wait until the page has finished with this key.
        ASSERT_TRUE(waitUntil([&] { return !screen.state().busy(); }));
    }
    const Json rows = keyRows(line);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[0].at("key_hash")), sha256(keys[0]));
    EXPECT_EQ(text(rows[1].at("key_hash")), sha256(keys[1]));
    // The second key revokes the first, but the old row stays in the table with its hash.
    EXPECT_FALSE(rows[0].at("active").get<bool>());
    EXPECT_TRUE(rows[1].at("active").get<bool>());
    // Only the leading digits are compared, so 90 and 90.0 both pass however the database's number
    // arrives.
    EXPECT_EQ(rows[1].at("days").dump().substr(0, 2), "90");
    // Nothing on the server holds the key itself.
    EXPECT_TRUE(server()
                    .sql(QStringLiteral("select 1 from business_line_keys where key_hash = $1 or key_hash = $2"),
                         {utf8(keys[0]), utf8(keys[1])})
                    .empty());
}

TEST_F(TestBackendProductionCentre, AnImportedReadingReachesTheTileOnceAsAnImport)
{
    AppStore& owner = device(m_owner, QStringLiteral("owner.json"));
    // The owner saves the station before the editor's device opens, so the editor's first
    // synchronisation already brings it.
    const QString line = saveStation(owner);
    AppStore& editor = device(m_editor, QStringLiteral("editor.json"));
    ProductionCenterScreen& screen = page(editor, 4);
    // The editor is no owner: no key, no editing of the station, but the import.
    EXPECT_FALSE(tileButton(screen, QStringLiteral("line-tile-") + line, "line-key"));
    EXPECT_FALSE(tileButton(screen, QStringLiteral("line-tile-") + line, "card-edit"));

    const QString file = m_folder.filePath(QStringLiteral("odczyt.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"event_id": "gw-1", "observed_at": "2026-05-04T08:00:00Z", "status": "changeover", )"
              R"("readings": {"counter": 120, "vibration": 3}, "ignored": true})");
    // Closing flushes the text to disk before the import opens the file by its path.
    out.close();
    m_dialogs.answer = file;
    // The same file goes in twice. Both rounds report success, yet the server must end with one
    // event, because the repeated event_id gw-1 marks it as the same reading.
    for (int round = 0; round < 2; ++round) {
        QPushButton* import = tileButton(screen, QStringLiteral("line-tile-") + line, "line-import");
        ASSERT_TRUE(import);
        import->click();
        EXPECT_TRUE(waitUntil([&] { return snackText(screen) == QStringLiteral("Odczyt zaimportowany."); },
                              std::chrono::seconds(20)));
        ASSERT_TRUE(waitUntil([&] { return !screen.state().busy(); }, std::chrono::seconds(20)));
    }
    const Json events = server().sql(QStringLiteral("select source, status, readings::text as readings from "
                                                    "business_line_events where line_id = $1::uuid"),
                                     {utf8(line)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].at("source"), "import");
    // The readings are compared as text, so key order and spacing count as well. The file's extra
    // "ignored" field is not part of them.
    EXPECT_EQ(events[0].at("readings"), R"({"counter":120,"vibration":3})");
    processPendingEvents();
    auto* tile = screen.findChild<QFrame*>(QStringLiteral("line-tile-") + line);
    ASSERT_TRUE(tile);
    // The tile translates what it knows and passes on the rest: status changeover reads "Zmiana
    // koloru", counter reads "Licznik sztuk", and vibration keeps its own name.
    const QString body = tile->findChild<QLabel*>(QStringLiteral("card-body"))->text();
    EXPECT_TRUE(body.contains(QStringLiteral("Odczyt archiwalny / import — brak potwierdzenia połączenia na żywo")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Zmiana koloru • ")));
    EXPECT_TRUE(body.contains(QStringLiteral("źródło: Import\nLicznik sztuk: 120 • vibration: 3")))
        << body.toStdString();

    // A reader gets no import button; the server refuses the reader anyway.
    AppStore& reader = device(m_reader, QStringLiteral("reader.json"));
    ProductionCenterScreen& readerScreen = page(reader, 4);
    EXPECT_FALSE(tileButton(readerScreen, QStringLiteral("line-tile-") + line, "line-import"));
}

TEST_F(TestBackendProductionCentre, AProgressLinkIsTheWebAddressAndTheTokenForSevenDaysUntilRevoked)
{
    AppStore& owner = device(m_owner, QStringLiteral("owner.json"));
    ProductionCenterScreen& screen = page(owner, 6);
    QPushButton* link = tileButton(screen, QStringLiteral("portal-order-") + m_order, "portal-link");
    ASSERT_TRUE(link);
    link->click();
    auto* dialog = waitForWindow<ProductionCopyDialog>(std::chrono::seconds(20));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Link ważny 7 dni"));
    const QString prefix = owner.productionWorkspace().productionWebAddress() + QStringLiteral("/status-zlecenia/#");
    ASSERT_TRUE(dialog->text().startsWith(prefix)) << dialog->text().toStdString();
    // All that follows the # is the token. Browsers do not send that part of an address in the
    // request, so the page behind the link has to pass the token on itself.
    const QString token = dialog->text().mid(prefix.size());
    EXPECT_FALSE(token.isEmpty());
    dialog->close();
    ASSERT_TRUE(waitUntil([&] { return !screen.state().busy(); }));
    const auto shares = [&] {
        // Each call queries again, so the same lambda shows the share before and after it is
        // revoked.
        return server().sql(QStringLiteral("select token_hash, revoked_at is null as active, "
                                           "round(extract(epoch from expires_at - created_at) / 86400) as days "
                                           "from business_order_shares where order_id = $1::uuid"),
                            {utf8(m_order)});
    };
    ASSERT_EQ(shares().size(), 1u);
    EXPECT_EQ(text(shares()[0].at("token_hash")), sha256(token));
    EXPECT_EQ(shares()[0].at("days").dump().substr(0, 1), "7");

    tileButton(screen, QStringLiteral("portal-order-") + m_order, "portal-revoke")->click();
    EXPECT_TRUE(
        waitUntil([&] { return snackText(screen) == QStringLiteral("Linki tego zlecenia zostały unieważnione."); },
                  std::chrono::seconds(20)));
    // Revoking marks the share and keeps its row, which is why the first row can still be read
    // here.
    EXPECT_FALSE(shares()[0].at("active").get<bool>());
}

TEST_F(TestBackendProductionCentre, APhotoOfFiveMegabytesIsStoredAsItsKindAndReadByTheCentresReaders)
{
    AppStore& owner = device(m_owner, QStringLiteral("owner.json"));
    ProductionCenterScreen& screen = page(owner, 2);
    press(&screen, "quality-add");
    auto* form = waitForWindow<ProductionRecordForm>();
    ASSERT_TRUE(form);
    // The length is passed explicitly for these raw bytes, which are the usual start of a JPEG
    // file. The filler then brings the size to exactly 5 * 1024 * 1024 = 5,242,880 bytes: 4 bytes
    // of header and 5,242,876 of 'x'.
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    picture.append(QByteArray(5'242'880 - picture.size(), 'x'));
    const QString big = m_folder.filePath(QStringLiteral("za-duze.jpg"));
    const QString exact = m_folder.filePath(QStringLiteral("a.JPG"));
    // One byte over, 5,242,881 in all. The limit is inclusive: the exact size is accepted further
    // down and this one is refused.
    const QByteArray tooBig = picture + QByteArray("x");
    for (const auto& [path, bytes] : {std::pair{exact, picture}, std::pair{big, tooBig}}) {
        // The file object lives for one round, and its destructor closes and flushes it before the
        // form reads the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The oversized file goes first, which also shows that a refusal leaves the form usable for
    // another choice.
    m_dialogs.answer = big;
    press(form, "record-form-photo");
    EXPECT_TRUE(waitUntil([&] { return form->message() == QStringLiteral("Zdjęcie musi mieć mniej niż 5 MB."); }));
    m_dialogs.answer = exact;
    press(form, "record-form-photo");
    ASSERT_TRUE(
        waitUntil([&] { return form->message() == QStringLiteral("Zdjęcie dodane."); }, std::chrono::seconds(20)));
    // The upload happens when the photo is picked: the path is in the draft, and the object
    // already in storage, while the record itself has not been saved.
    const QString stored = text(form->draft().data().at("photoPath"));
    EXPECT_TRUE(stored.startsWith(m_companyId + QLatin1Char('/'))) << stored.toStdString();
    // The picked file's extension keeps its upper case in the stored name, and .JPG is still
    // recorded as image/jpeg.
    EXPECT_TRUE(stored.endsWith(QStringLiteral(".JPG"))) << stored.toStdString();
    const Json objects = server().sql(QStringLiteral("select content_type, size::text as size from storage.objects "
                                                     "where bucket_id = 'production-quality' and name = $1"),
                                      {utf8(stored)});
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].at("content_type"), "image/jpeg");
    EXPECT_EQ(objects[0].at("size"), "5242880");

    // The server refuses what the device would: too large, a reader's upload, and writing over a stored photo.
    const auto refused = [](AppStore& store, const QString& path, const QByteArray& bytes, bool upsert) {
        StorageUploadOptions options;
        options.upsert = upsert;
        try {
            // Uploads straight through the storage client, past the form's own checks, so a
            // refusal here comes from the server.
            runTask(store.backend().storage().upload(QStringLiteral("production-quality"), path, bytes, options));
        } catch (const BackendError&) {
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused(owner, m_companyId + QStringLiteral("/b.jpg"), tooBig, false));
    // The owner and the bytes are the ones that succeeded before, and upsert asks for replacement
    // outright, so what is refused is the overwriting itself.
    EXPECT_TRUE(refused(owner, stored, picture, true));
    // The same owner and an allowed size again, with only the name changed: the .gif ending is
    // refused although the content starts like a JPEG.
    EXPECT_TRUE(refused(owner, m_companyId + QStringLiteral("/c.gif"), picture, false));
    AppStore& reader = device(m_reader, QStringLiteral("reader.json"));
    EXPECT_TRUE(refused(reader, m_companyId + QStringLiteral("/d.jpg"), picture, false));

    // The reader reads it through a signed link; another workshop's owner gets none.
    startDetached(showQualityPhoto(&screen, reader, stored), &screen);
    auto* photo = waitForWindow<QualityPhotoDialog>(std::chrono::seconds(20));
    ASSERT_TRUE(photo);
    // The dialog opens with a loading text and fills in later, so the test waits for that text to
    // go before judging the result.
    EXPECT_TRUE(waitUntil([&] { return photo->picture()->text() != QStringLiteral("Wczytywanie zdjęcia…"); },
                          std::chrono::seconds(20)));
    // The bytes are no whole picture: the dialog says so instead of showing one.
    EXPECT_EQ(photo->picture()->text(), QStringLiteral("Nie udało się odczytać zdjęcia."));
    const Person stranger = createPerson(QStringLiteral("stranger"));
    createCompany(stranger, QStringLiteral("Obca lakiernia"));
    // No production synchronisation is needed for the stranger, since the call goes directly to
    // storage.
    AppStore& other = openDevice(stranger, QStringLiteral("stranger.json"));
    // The refusal comes when the link is requested, so the stranger never holds an address to try.
    EXPECT_THROW(runTask(other.backend().storage().createSignedUrl(QStringLiteral("production-quality"), stored, 60)),
                 BackendError);
}

} // namespace
} // namespace tinctoria::test
