// The photo screens offscreen: the intake panel with a scripted picture source, the photo tile of a card, the
// gallery dialog, the card's add-photo action over a store whose backend cannot be reached, and the new-order editor
// saving the photos picked in it.

#include "support/NewOrderDialogDriver.h"
#include "support/OrdersFixture.h"

#include "orders/ui/OrderIntakePhotos.h"
#include "orders/ui/OrderPhotoActions.h"
#include "orders/ui/OrderPhotoStrip.h"
#include "orders/ui/OrderPhotosDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>

#include <deque>
#include <functional>

namespace tinctoria::test {
namespace {

// Runs the card's add-photo action and sets `done` when it has ended.
QCoro::Task<void> addPhotoThenMarkDone(QWidget* context, AppStore& store, PhotoSource source, QString orderId,
                                       bool* done)
{
    // The photo source and the order id are parameters by value, so the coroutine's frame owns
    // them while it is suspended. The context, the store and the flag are borrowed and must live
    // until the flag is set, which is why the tests wait for it.
    QCoro::Task<void> adding = addOrderPhoto(context, store, std::move(source), std::move(orderId));
    co_await std::move(adding);
    *done = true;
}

// Makes a real encoded picture of 40 by 30 pixels in one colour, entirely in memory. Different
// colours give different bytes, which lets the tests tell photos apart by comparison.
QByteArray pictureBytes(const QColor& colour, const char* format = "PNG")
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into the byte array, but only once it is open for writing;
    // without this the image could not be saved and the result would stay empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Answers each pick with the next scripted answer (a function, so that it may throw) and counts the picks.
class ScriptedPhotos {
public:
    using Answer = std::function<std::optional<PickedPhoto>()>;

    // Both callbacks keep a pointer to this object, so it must outlive each source handed out. As
    // a fixture member it outlasts the windows local to a test body.
    PhotoSource source()
    {
        PhotoSource out;
        out.pickImage = [this] { return next(this); };
        out.retrieveLostPhotos = [this] { return lostOf(this); };
        return out;
    }

    // Answers are used from the front, one per pick. With none left a pick ends like a cancelled
    // one, so a test that scripts nothing still gets a defined result.
    std::deque<Answer> answers;
    // Returned in full at each retrieval and not used up, so the retrieval counter, not this list,
    // shows how often the panel asked.
    QList<PickedPhoto> lost;
    int picks = 0;
    int retrievals = 0;

private:
    // A static coroutine takes the object as a parameter, which is copied into its frame. Were the
    // callback lambda itself the coroutine, its captures would live in the lambda and could be
    // gone when the task resumes.
    static QCoro::Task<std::optional<PickedPhoto>> next(ScriptedPhotos* self)
    {
        // Counted before the answer is looked at, so cancelled and throwing picks count as well.
        ++self->picks;
        if (self->answers.empty())
            co_return std::nullopt;
        Answer answer = std::move(self->answers.front());
        // The answer leaves the queue before it runs. One that throws is therefore used up too,
        // and the next pick gets the next answer while the exception travels to whoever awaits
        // this task.
        self->answers.pop_front();
        co_return answer();
    }
    static QCoro::Task<QList<PickedPhoto>> lostOf(ScriptedPhotos* self)
    {
        ++self->retrievals;
        co_return self->lost;
    }
};

ScriptedPhotos::Answer picked(const QByteArray& bytes, const char* extension)
{
    // The bytes are copied into the function, but the extension is kept as a bare pointer and must
    // be a string that stays alive, such as a literal. The two need not agree: a PNG picture can
    // be offered as "gif" to test the check on the extension.
    return [bytes, extension] {
        return std::optional<PickedPhoto>(PickedPhoto{bytes, QString::fromLatin1(extension)});
    };
}

class TestOrderPhotoScreens : public OrdersFixture {
protected:
    void TearDown() override { closeOpenDialogs(); }

    // The panel over the test's list, shown in a window of its own; records every busy report.
    std::unique_ptr<QWidget> showPanel(OrderIntakePhotos*& panel)
    {
        auto window = std::make_unique<QWidget>();
        window->resize(700, 500);
        // The window owns the panel as its parent, so the pointer handed back through the
        // reference is valid only as long as the returned window. The panel works on m_photos
        // itself, which is how tests see what it added and can change the list under it.
        panel = new OrderIntakePhotos(
            m_photos, [this](bool busy) { m_busyReports.append(busy); }, m_source.source(), window.get());
        panel->resize(700, 500);
        window->show();
        processPendingEvents();
        return window;
    }

    static QStringList deleteTips(QWidget* panel)
    {
        QStringList tips;
        for (QToolButton* button : panel->findChildren<QToolButton*>(QStringLiteral("intake-photo-delete"))) {
            // A button counts unless its tile was hidden explicitly, so tiles kept for reuse are
            // left out. Sorting then makes the result independent of the order in which the
            // children are found.
            if (!button->parentWidget()->isHidden())
                tips.append(button->toolTip());
        }
        tips.sort();
        return tips;
    }

    static void click(QWidget* widget)
    {
        // Sends a press and a release to the middle of the widget, for widgets that have no
        // click() of their own. The centre keeps both points inside it, and sendEvent delivers
        // them at once, so the effect can be checked straight after.
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The release names the left button as the one that changed but reports no button as held,
        // as a real mouse would once the finger is up.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    QList<PickedPhoto> m_photos;
    // Holds the reports in order of arrival, so one complete piece of work reads as true, then
    // false.
    QList<bool> m_busyReports;
    ScriptedPhotos m_source;
};

TEST_F(TestOrderPhotoScreens, PanelAddsCheckedPicturesAndShowsWhyOthersWereNot)
{
    const QByteArray red = pictureBytes(Qt::red);
    const QString access = QStringLiteral(
        "Brak dostępu do aparatu lub zdjęć. Zezwól na dostęp w ustawieniach telefonu albo wybierz zdjęcie z plików.");
    struct Step {
        const char* label;
        ScriptedPhotos::Answer answer;
        qsizetype count;
        std::optional<QString> error;
    };
    // The steps share one panel, so the counts are running totals: the first picture gives 1, the
    // refused and cancelled picks leave it there, and the last gives 2. The oversized file has 10
    // × 1024 × 1024 + 1 = 10485761 bytes, one more than 10 MB. The last row passes because adding
    // looks at the extension and the size, not at whether the bytes can be decoded.
    const Step steps[] = {
        {"a picture", picked(red, "png"), 1, std::nullopt},
        {"a gif", picked(red, "gif"), 1, QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.")},
        {"cancelled", [] { return std::optional<PickedPhoto>(); }, 1, std::nullopt},
        {"too large", picked(QByteArray(10485761, 'x'), "jpg"), 1,
         QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB.")},
        {"access refused", []() -> std::optional<PickedPhoto> { throw PhotoSourceError("PERMISSION_DENIED", "no"); }, 1,
         access},
        {"unreadable file", []() -> std::optional<PickedPhoto> { throw PhotoSourceError("read_failed", "no"); }, 1,
         QStringLiteral("Nie udało się otworzyć aparatu lub odczytać zdjęcia. Spróbuj ponownie albo wybierz plik.")},
        {"not a picture after all", picked("not a picture", "jpg"), 2, std::nullopt},
    };
    OrderIntakePhotos* panel = nullptr;
    auto window = showPanel(panel);
    // The look for lost camera photos comes first.
    ASSERT_TRUE(waitUntil([&] { return m_source.retrievals == 1 && !panel->isBusy(); }));
    // The look for lost photos has sent busy reports of its own, which would otherwise be counted
    // with the first step.
    m_busyReports.clear();
    auto* pick = control<QPushButton>(panel, "intake-gallery");
    for (const Step& step : steps) {
        m_source.answers.push_back(step.answer);
        pick->click();
        ASSERT_TRUE(waitUntil([&] { return !panel->isBusy(); })) << step.label;
        EXPECT_EQ(m_photos.size(), step.count) << step.label;
        // An old message must not linger: the cancelled pick comes right after the refused gif and
        // expects no error at all.
        EXPECT_EQ(panel->errorText(), step.error) << step.label;
        // A refused or failed pick must end the busy state as well, or the editor around the panel
        // would go on waiting.
        EXPECT_EQ(m_busyReports, (QList<bool>{true, false})) << step.label;
        m_busyReports.clear();
    }
    EXPECT_EQ(m_photos.first(), (PickedPhoto{red, QStringLiteral("png")}));
    EXPECT_EQ(control<QLabel>(panel, "intake-photos-heading")->text(), QStringLiteral("Zdjęcia przy przyjęciu (2/10)"));
    // The first thumbnail shows the picture, the second the word in its place.
    const QList<QLabel*> pictures = panel->findChildren<QLabel*>(QStringLiteral("intake-photo-picture"));
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_FALSE(pictures[0]->pixmap().isNull());
    EXPECT_EQ(pictures[1]->text(), QStringLiteral("Zdjęcie"));
}

TEST_F(TestOrderPhotoScreens, TenPhotosFillThePanelAndDeletingRenumbers)
{
    // Hues from 0 to 270 in steps of 30 make ten different pictures, so the check after the
    // deletion can tell which one was removed.
    for (int index = 0; index < 10; ++index)
        m_photos.append(PickedPhoto{pictureBytes(QColor::fromHsv(index * 30, 200, 200)), QStringLiteral("png")});
    OrderIntakePhotos* panel = nullptr;
    auto window = showPanel(panel);
    ASSERT_TRUE(waitUntil([&] { return m_source.retrievals == 1 && !panel->isBusy(); }));
    auto* pick = control<QPushButton>(panel, "intake-gallery");
    EXPECT_EQ(control<QLabel>(panel, "intake-photos-heading")->text(),
              QStringLiteral("Zdjęcia przy przyjęciu (10/10)"));
    EXPECT_FALSE(pick->isEnabled());
    // A disabled button ignores clicks, so addPhoto is called directly. That no pick was counted
    // shows the limit is kept by the method itself and not just by the button.
    runTask(panel->addPhoto());
    EXPECT_EQ(m_source.picks, 0);

    const QList<PickedPhoto> three = {m_photos[0], m_photos[1], m_photos[2]};
    m_photos = three;
    // The list was replaced from outside, which the panel cannot notice; refresh makes it rebuild
    // its tiles and enable the button again, now with 3 of 10.
    panel->refresh();
    processPendingEvents();
    EXPECT_TRUE(pick->isEnabled());
    const auto buttons = panel->findChildren<QToolButton*>(QStringLiteral("intake-photo-delete"));
    QToolButton* second = nullptr;
    for (QToolButton* button : buttons) {
        if (button->toolTip() == QStringLiteral("Usuń zdjęcie 2"))
            second = button;
    }
    ASSERT_NE(second, nullptr);
    second->click();
    processPendingEvents();
    // The first and third photos remain, in their old order. The former third is now offered for
    // deletion as number 2, so the numbers follow positions and do not stay with a photo.
    EXPECT_EQ(m_photos, (QList<PickedPhoto>{three[0], three[2]}));
    EXPECT_EQ(deleteTips(panel), (QStringList{QStringLiteral("Usuń zdjęcie 1"), QStringLiteral("Usuń zdjęcie 2")}));

    // Switched off by the editor while it saves: nothing can be added or removed.
    panel->setEnabled(false);
    EXPECT_FALSE(pick->isEnabled());
    runTask(panel->addPhoto());
    EXPECT_EQ(m_source.picks, 0);
    EXPECT_EQ(m_photos.size(), 2);
}

TEST_F(TestOrderPhotoScreens, LostCapturePhotosAreOfferedOnceAndFillUpToTen)
{
    // Nine photos leave room for one, while two lost ones are offered below: 9 + 1 = 10, and the
    // other is dropped. Both lost photos are the same, so the check of the last photo holds
    // whichever was taken.
    for (int index = 0; index < 9; ++index)
        m_photos.append(PickedPhoto{QByteArray("p"), QStringLiteral("jpg")});
    const PickedPhoto lostOne{pictureBytes(Qt::blue), QStringLiteral("jpg")};
    m_source.lost = {lostOne, lostOne};
    OrderIntakePhotos* panel = nullptr;
    auto window = showPanel(panel);
    ConfirmDialog* question = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        question = panel->findChild<ConfirmDialog*>(QStringLiteral("intake-photos-recovered"));
        return question && question->isVisible();
    }));
    EXPECT_EQ(question->windowTitle(), QStringLiteral("Odzyskane zdjęcie"));
    // While the question waits for an answer no work is under way, so the panel must not report
    // itself busy.
    EXPECT_FALSE(panel->isBusy());
    press(question, "attach");
    ASSERT_TRUE(waitUntil([&] { return m_busyReports.size() == 2; }));
    EXPECT_EQ(m_busyReports, (QList<bool>{true, false}));
    ASSERT_EQ(m_photos.size(), 10);
    EXPECT_EQ(m_photos.last(), lostOne);
}

TEST_F(TestOrderPhotoScreens, WithoutLostPhotosThePanelIsBusyOnlyForAMoment)
{
    OrderIntakePhotos* panel = nullptr;
    auto window = showPanel(panel);
    // Opening the panel starts the lookup without any click. It must give exactly one start and
    // one end, and with nothing found no question may appear.
    ASSERT_TRUE(waitUntil([&] { return m_busyReports.size() == 2; }));
    EXPECT_EQ(m_busyReports, (QList<bool>{true, false}));
    EXPECT_FALSE(panel->isBusy());
    EXPECT_EQ(panel->findChild<ConfirmDialog*>(), nullptr);
    EXPECT_TRUE(control<QPushButton>(panel, "intake-gallery")->isEnabled());
}

TEST_F(TestOrderPhotoScreens, GalleryLabelsEachPhotoByItsKindAndState)
{
    // This entry is marked as completed but still waits for upload. Its label expected below says
    // "before painting" all the same, so a waiting photo is not labelled by its kind.
    OrderPhotoEntry waiting{QStringLiteral("p1"), QStringLiteral("completed"), pictureBytes(Qt::green), {}, true};
    OrderPhotoEntry after{QStringLiteral("p2"), QStringLiteral("completed"), {}, QStringLiteral("http://x/a"), false};
    OrderPhotoEntry before{QStringLiteral("p3"), QStringLiteral("received"), {}, QStringLiteral("http://x/b"), false};
    auto page = std::make_unique<QWidget>();
    page->show();
    bool closed = false;
    // The coroutine lambda captures nothing and receives all it needs as parameters, which live in
    // its frame. Captures would belong to the lambda object and not to the running coroutine.
    auto run = [](QWidget* context, QList<OrderPhotoEntry> entries, bool* flag) -> QCoro::Task<void> {
        QCoro::Task<void> gallery =
            showOrderPhotos(context, QStringLiteral("ZL/2026/0003"), std::move(entries), nullptr);
        co_await std::move(gallery);
        *flag = true;
    };
    startDetached(run(page.get(), {waiting, after, before}, &closed), page.get());
    processPendingEvents();
    auto* dialog = visibleWindow<OrderPhotosDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zdjęcia ZL/2026/0003"));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("order-photo-label")))
        labels.append(label->text());
    // The labels must come in the order in which the entries were passed, so they are compared as
    // a list without sorting.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Przed malowaniem • czeka na synchronizację"),
                                   QStringLiteral("Po malowaniu"), QStringLiteral("Przed malowaniem")}));
    for (QFrame* tile : dialog->findChildren<QFrame*>(QStringLiteral("order-photo-tile")))
        EXPECT_LE(tile->width(), OrderPhotosDialog::maxTileWidth);
    press(dialog, "order-photos-close");
    // The flag is set only when the awaited gallery call returns, so this proves that closing the
    // dialog ends the task too.
    ASSERT_TRUE(waitUntil([&] { return closed; }));

    // The flag is reset before the second run, which passes no photos and expects a notice in
    // place of tiles.
    closed = false;
    startDetached(run(page.get(), {}, &closed), page.get());
    processPendingEvents();
    dialog = visibleWindow<OrderPhotosDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(control<QLabel>(dialog, "order-photos-empty")->text(),
              QStringLiteral("To zlecenie nie ma jeszcze zdjęć."));
    EXPECT_TRUE(dialog->findChildren<QFrame*>(QStringLiteral("order-photo-tile")).isEmpty());
}

TEST_F(TestOrderPhotoScreens, CardActionUploadsOfflineAndTheTileShowsThePicture)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = std::make_unique<QWidget>();
    page->resize(900, 600);
    page->show();
    // Encoded as JPG to match the extension given with it, since the bytes are later shown by the
    // tile as a picture.
    const QByteArray picture = pictureBytes(Qt::darkCyan, "JPG");
    m_source.answers.push_back(picked(picture, "jpg"));

    bool done = false;
    startDetached(addPhotoThenMarkDone(page.get(), *m_store, m_source.source(), order.id, &done), page.get());
    processPendingEvents();
    // The kind is asked for first; the scripted picture is picked only after a choice has been
    // made here.
    auto* picker = visibleWindow<PhotoKindPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Rodzaj zdjęcia"));
    press(picker, "photo-kind-completed");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(snackText(*page), QStringLiteral("Zdjęcie zostało zapisane."));
    // With no backend within reach the photo goes into the queue of pending operations, yet the
    // user is told it was saved. Exactly one entry is expected, carrying the kind chosen in the
    // picker.
    ASSERT_EQ(queuedTypes(), QStringList{QStringLiteral("upload_photo")});
    EXPECT_EQ(lastPayload()["photo_type"], "completed");

    // The tile takes the bytes kept on this device, asks for no link and opens the gallery on a tap.
    int galleries = 0;
    int additions = 0;
    OrderPhotoStrip tile(
        92, *m_store, order, [&] { ++galleries; }, [&] { ++additions; }, page.get());
    // The tile knows its state right after construction, without being shown or waiting, because
    // the picture's bytes are already on the device.
    EXPECT_EQ(tile.shows(), OrderPhotoStrip::Shows::localPicture);
    click(&tile);
    EXPECT_EQ(galleries, 1);
    EXPECT_EQ(additions, 0);
    EXPECT_TRUE(m_store->orderPhotoLinks().isEmpty());

    // The gallery lists it as waiting, whatever its kind.
    const QList<OrderPhotoEntry> entries = runTask(m_store->loadOrderPhotos(order.id));
    ASSERT_EQ(entries.size(), 1);
    // The photo was queued as "completed", but as long as it waits the gallery labels it like one
    // taken before painting.
    EXPECT_EQ(OrderPhotosDialog::labelOf(entries.first()),
              QStringLiteral("Przed malowaniem • czeka na synchronizację"));
}

TEST_F(TestOrderPhotoScreens, CardActionShowsWhyAPictureWasRefused)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    auto page = std::make_unique<QWidget>();
    page->resize(900, 600);
    page->show();
    struct Case {
        const char* label;
        ScriptedPhotos::Answer answer;
        QString notice;
    };
    // The first two notices match those of the intake panel. A failed read gives a shorter,
    // general one here, where the panel suggests trying again or choosing a file.
    const Case cases[] = {
        {"gif", picked("GIF89a", "gif"), QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.")},
        {"empty", picked(QByteArray(), "jpg"), QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB.")},
        {"unreadable", []() -> std::optional<PickedPhoto> { throw PhotoSourceError("read_failed", "no"); },
         QStringLiteral("Nie udało się dodać zdjęcia.")},
    };
    for (const Case& item : cases) {
        m_source.answers.push_back(item.answer);
        // The flag is local to the round, so an earlier success cannot end the wait for the
        // present action too soon.
        bool done = false;
        startDetached(addPhotoThenMarkDone(page.get(), *m_store, m_source.source(), order.id, &done), page.get());
        processPendingEvents();
        auto* picker = visibleWindow<PhotoKindPicker>();
        ASSERT_NE(picker, nullptr) << item.label;
        press(picker, "photo-kind-received");
        ASSERT_TRUE(waitUntil([&] { return done; })) << item.label;
        EXPECT_EQ(snackText(*page), item.notice) << item.label;
    }
    // None of the refused pictures may leave an upload behind in the queue.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    // Dismissing the kind picker asks for no picture.
    const int picksBefore = m_source.picks;
    bool done = false;
    startDetached(addPhotoThenMarkDone(page.get(), *m_store, m_source.source(), order.id, &done), page.get());
    processPendingEvents();
    auto* picker = visibleWindow<PhotoKindPicker>();
    ASSERT_NE(picker, nullptr);
    picker->reject();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(m_source.picks, picksBefore);
}

TEST_F(TestOrderPhotoScreens, EmptyTileAddsOnlyForMembersWhoMayEditOrders)
{
    const Order order = gateOrder();
    struct Case {
        const char* label;
        const char* role;
        bool canEditOrders;
        int additions;
    };
    // The owner may add photos although the editing flag is off, so the role alone is enough. For
    // a worker the flag decides: on gives one addition, off gives none.
    const Case cases[] = {
        {"owner", "owner", false, 1},
        {"editing worker", "worker", true, 1},
        {"worker", "worker", false, 0},
    };
    for (const Case& item : cases) {
        Json data = baseData();
        data["memberRole"] = item.role;
        data["canEditOrders"] = item.canEditOrders;
        // The store is loaded anew in each round, because the tile takes the member's rights from
        // it.
        loadWithOrders({order}, data);
        int galleries = 0;
        int additions = 0;
        OrderPhotoStrip tile(
            56, *m_store, order, [&] { ++galleries; }, [&] { ++additions; });
        tile.show();
        // Without a session there is no stored photo to link to.
        ASSERT_TRUE(waitUntil([&] { return tile.shows() == OrderPhotoStrip::Shows::placeholder; })) << item.label;
        // Tapped only after the tile has settled on its placeholder, as the test is about a tile
        // known to be empty. Such a tile must not open the gallery for anyone, not even a worker
        // who may not add.
        click(&tile);
        EXPECT_EQ(additions, item.additions) << item.label;
        EXPECT_EQ(galleries, 0) << item.label;
    }
}

TEST_F(TestOrderPhotoScreens, EditorSavesThePhotosPickedInIt)
{
    // No orders are loaded, so the first order in the store at the end is the one this editor
    // created.
    load();
    m_source.answers.push_back(picked(pictureBytes(Qt::yellow), "png"));
    auto page = std::make_unique<QWidget>();
    page->resize(1280, 720);
    page->show();
    bool done = false;
    auto run = [](QWidget* context, AppStore& store, PhotoSource source, bool* flag) -> QCoro::Task<void> {
        QCoro::Task<void> editing = showNewOrderDialog(context, store, std::nullopt, std::nullopt, std::nullopt,
                                                       LabelServices{}, std::move(source));
        co_await std::move(editing);
        *flag = true;
    };
    startDetached(run(page.get(), *m_store, m_source.source(), &done), page.get());
    processPendingEvents();
    NewOrderDialog* dialog = visibleWindow<NewOrderDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* photos = control<OrderIntakePhotos>(dialog, "intake-photos");
    ASSERT_NE(photos, nullptr);
    // The lookup for lost photos keeps the panel busy for a moment at the start, so the pick waits
    // until it is over.
    ASSERT_TRUE(waitUntil([&] { return m_source.retrievals == 1 && !photos->isBusy(); }));
    press(dialog, "intake-gallery");
    ASSERT_TRUE(waitUntil([&] { return dialog->form().photos.size() == 1; }));
    EXPECT_TRUE(control<QPushButton>(dialog, "order-intake-save")->isEnabled());

    // A walk-in customer is typed in by name and phone, so the test needs no customer from the
    // store.
    control<QCheckBox>(dialog, "order-walk-in")->click();
    processPendingEvents();
    typeInto(control<QLineEdit>(dialog, "order-walk-in-name"), QStringLiteral("Adam Zieliński"));
    typeInto(control<QLineEdit>(dialog, "order-walk-in-phone"), QStringLiteral("600 100 200"));
    typeInto(control<QLineEdit>(dialog, "order-item-name"), QStringLiteral("Rama"));
    // The area is typed with a decimal comma, as Polish users write it.
    typeInto(control<QLineEdit>(dialog, "order-area"), QStringLiteral("1,5"));
    typeInto(control<QLineEdit>(dialog, "order-weight-kg"), QStringLiteral("4"));
    press(dialog, "order-intake-save");
    ASSERT_TRUE(waitUntil([&] { return done; }));

    // The order of the queue matters: the photo refers to the order by its id, so the order has to
    // be created before the upload. Photos picked in this editor are stored as "received" without
    // asking for a kind.
    EXPECT_EQ(queuedTypes(), (QStringList{QStringLiteral("create_order"), QStringLiteral("upload_photo")}));
    EXPECT_EQ(lastPayload()["photo_type"], "received");
    EXPECT_EQ(lastPayload()["order_id"], m_store->data().orders.first().id.toStdString());
}

} // namespace
} // namespace tinctoria::test
