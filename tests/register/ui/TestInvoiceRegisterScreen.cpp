// The register page offscreen: the owner's gate, cards below 1100 px and the table from 1100 px, the filter bar and
// "Więcej filtrów", sort headings and table keys, the shortcuts, new documents through the chooser, drafts opened
// in the editor, the order's page and the main menu's page.

#include "support/AppDataOverride.h"
#include "support/InvoiceEditorFixture.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "einvoicing/ui/KsefSendPanel.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/NbpRateDialog.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/InvoiceRegisterListModel.h"
#include "register/ui/DocumentDetailsDialog.h"
#include "register/ui/InvoiceCardDelegate.h"
#include "register/ui/InvoiceCardList.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/InvoiceRegisterTable.h"
#include "register/ui/InvoiceTableDelegate.h"
#include "register/ui/InvoiceTableHeader.h"
#include "register/ui/MoreFiltersDialog.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderInvoicesPage.h"
#include "register/ui/OrderPickerDialog.h"
#include "register/ui/RegisterColumn.h"
#include "register/ui/RegisterPainting.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "root/ui/MainShellPages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QToolButton>
#include <numeric>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::shownControl;

// A test puts its documents on the device first and then calls showRegister, whose load reads
// them. Most checks then go through the screen's state and model, and the pending events are
// processed after a change so that the widgets have followed it.
class TestInvoiceRegisterScreen : public test::InvoiceEditorFixture {
protected:
    // The register's loads read the store's backend: they end before the store does.
    void TearDown() override
    {
        // Dialogs go first, because closing one can set the register loading or acting again; the
        // wait below then covers that work as well. A failed wait is recorded without leaving the
        // function, so the screen and the store are still taken down in order.
        test::closeOpenDialogs();
        if (m_screen) {
            EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading() && !m_screen->state().acting(); }));
        }
        m_screen.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The folder is asked for through a function when it is needed. The web address is on this
    // machine, so these tests send nothing to an outside service.
    InvoiceRegisterServices services() const
    {
        return {[this] { return supportFolder(); }, QUrl(QStringLiteral("http://127.0.0.1:9"))};
    }

    // Returns once the load has ended and the layout has settled. A further call replaces the
    // screen, so a reference from an earlier call must not be used after it. A store passed in
    // must outlive the screen, and without one the fixture's own is used.
    InvoiceRegisterScreen& showRegister(int width = 1000, int height = 800, AppStore* store = nullptr)
    {
        m_screen = std::make_unique<InvoiceRegisterScreen>(store ? *store : *m_store, std::nullopt, false, services());
        m_screen->resize(width, height);
        m_screen->show();
        EXPECT_TRUE(test::waitUntil([&] { return !m_screen->state().loading(); }));
        test::processPendingEvents();
        return *m_screen;
    }

    // Writes the register file directly, as if an earlier session had left it. The folder is
    // created first, since it may not exist yet in a fresh test. Calling this after showRegister
    // would come too late for that screen's load.
    void keepOnDevice(const QList<Invoice>& documents)
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(test::invoiceCompany, documents));
    }

    // Starts from the company draft, so the rest stays the same: issue date 15.03.2026, 100,00 zł
    // net and 123,00 zł gross. Tests can therefore tell documents apart by number and due date
    // alone.
    static Invoice issued(const QString& id, const QString& number, const QString& due,
                          const QString& kind = QStringLiteral("invoice"))
    {
        Invoice document = companyDraft(id);
        document.kind = kind;
        document.state = QStringLiteral("issued");
        document.number = number;
        document.dueDate = due;
        return document;
    }

    // Reads the display text of each column from left to right, so an expected list also fixes the
    // order of the columns.
    static QStringList rowTexts(const QAbstractItemModel* model, int row)
    {
        QStringList texts;
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }
    // Gives the documents left after workspace and filters, in their sorted order; one comparison
    // therefore checks both the choice and the sorting.
    static QStringList shownIds(const InvoiceRegisterScreen& screen)
    {
        QStringList ids;
        for (int row = 0; row < screen.model().rowCount(); ++row)
            ids.append(screen.model().document(row).id);
        return ids;
    }
    // The name may be carried by more than one button, as the screen has a narrow and a wide
    // layout. The visible one is taken, and the result is null when none is shown.
    static QPushButton* workspaceButton(QWidget* root, const QString& workspace)
    {
        for (auto* button : root->findChildren<QPushButton*>(QStringLiteral("workspace-") + workspace)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }
    // Takes the label of the layout in view; an empty text means that no count line is visible.
    static QString countLine(const InvoiceRegisterScreen& screen)
    {
        for (auto* label : screen.findChildren<QLabel*>(QStringLiteral("invoice-register-count"))) {
            if (label->isVisible())
                return label->text();
        }
        return {};
    }
    // Clicks a point of a card drawn by the list.
    static void clickCard(InvoiceCardList* cards, int row, QPoint point)
    {
        // The point is in the viewport's coordinates, the same ones visualRect uses, so rectangles
        // from the list and its delegate can be passed on unchanged.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, point);
        test::processPendingEvents();
        Q_UNUSED(row);
    }

    // Held by pointer so that TearDown can destroy it before the store it reads. It stays empty in
    // tests that build their own page, and TearDown then skips the wait.
    std::unique_ptr<InvoiceRegisterScreen> m_screen;
};

TEST_F(TestInvoiceRegisterScreen, TheTableListsTheVisibleDocumentsInNineColumns)
{
    Invoice paid = issued("issued-1", "FV/0001/2026", "2026-03-20");
    // Payments are in hundredths: 5000 is 50,00 zł, so of 123,00 zł there remain 73,00 zł to pay
    // and the document counts as partly paid.
    paid.payments = Json::array({test::paymentEntry(QStringLiteral("p-1"), 5000)});
    Invoice proforma = companyDraft("proforma-1");
    proforma.kind = "proforma";
    Invoice euro = companyDraft("euro-1");
    euro.extras = Json{{"currency", "EUR"}};
    keepOnDevice({paid, proforma, euro, companyDraft("draft-1")});
    // 1100 is the smallest width that shows the table.
    InvoiceRegisterScreen& screen = showRegister(1100);
    auto* table = control<InvoiceRegisterTable>(&screen, "invoice-register-table");
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->model()->rowCount(), 2) << "the sales workspace in PLN: no proforma, no euro";
    // The draft keeps its due date of 29.03.2026, later than 20.03.2026, and so comes first. In
    // place of a number, a payment state and a KSeF state it shows "Szkic".
    EXPECT_EQ(rowTexts(table->model(), 0),
              (QStringList{"Szkic", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "15.03.2026", "29.03.2026", "100,00 zł",
                           "123,00 zł", "123,00 zł", "Szkic", "Szkic"}));
    EXPECT_EQ(rowTexts(table->model(), 1),
              (QStringList{"FV/0001/2026", "Ferrum Konstrukcje Stalowe Sp. z o.o.", "15.03.2026", "20.03.2026",
                           "100,00 zł", "123,00 zł", "73,00 zł", "Częściowo opłacona", "Status niedostępny"}))
        << "latest due date first; the unreachable backend leaves no statuses";
    EXPECT_EQ(countLine(screen), QStringLiteral("2 dokumentów · PLN"));
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Sortuj: Termin"));
    EXPECT_EQ(control<QLabel>(&screen, "invoice-desk-title")->text(), QStringLiteral("Fakturowanie"));
    EXPECT_EQ(control<QLabel>(&screen, "invoice-desk-subtitle")->text(), QStringLiteral("Rejestr dokumentów lakierni"));
    EXPECT_TRUE(control<QPushButton>(&screen, "invoice-desk-new")->isEnabled());

    // The view is changed through the state, without touching a widget, so this also checks that
    // the count line and the list follow the state.
    screen.state().updateViewState([](RegisterView& view) { view.currency = QStringLiteral("EUR"); });
    test::processPendingEvents();
    EXPECT_EQ(countLine(screen), QStringLiteral("1 dokument · EUR"));
    // The search starts from the wide layout's column, because the narrow one has a currency field
    // with the same name.
    auto* currency = control<QComboBox>(control(&screen, "invoice-register-column-desk"), "invoice-filter-currency");
    QStringList offered;
    for (int i = 0; i < currency->count(); ++i)
        offered.append(currency->itemText(i));
    // PLN is still offered while just the euro invoice is listed, so the choices do not shrink to
    // the currency in view and the user can go back.
    EXPECT_EQ(offered, (QStringList{"PLN", "EUR"}));
}

TEST_F(TestInvoiceRegisterScreen, CardsBelow1100PixelsAndTheTableFromThere)
{
    keepOnDevice({companyDraft("draft-1")});
    // The two widths lie on either side of the limit, one pixel apart. Each pass builds a new
    // screen, so the layout is the one chosen on opening, not one reached by resizing.
    for (const auto& [width, wide] : {std::pair{1099, false}, std::pair{1100, true}}) {
        InvoiceRegisterScreen& screen = showRegister(width);
        EXPECT_EQ(screen.isWide(), wide) << width;
        EXPECT_EQ(control(&screen, "invoice-cards")->isVisible(), !wide) << width;
        EXPECT_EQ(control(&screen, "invoice-register-table")->isVisible(), wide) << width;
        EXPECT_EQ(countLine(screen), QStringLiteral("1 dokument · PLN")) << width;
    }
    // A short window scrolls the narrow list rather than squeezing it.
    InvoiceRegisterScreen& low = showRegister(600, 500);
    // The window is 500 pixels high; the narrow content keeps at least its minimum height and the
    // rest is reached by scrolling.
    EXPECT_GE(control(&low, "invoice-register-narrow")->height(), InvoiceRegisterScreen::narrowMinimumHeight);
}

TEST_F(TestInvoiceRegisterScreen, AnEmptyRegisterSaysSoAndAWorkerSeesNoInvoices)
{
    // Nothing has been kept on the device, so the load finds no documents. The default width of
    // 1000 gives the narrow layout.
    InvoiceRegisterScreen& screen = showRegister();
    EXPECT_FALSE(control(&screen, "invoice-cards")->isVisible());
    EXPECT_NE(shownControl(&screen, "invoice-register-empty"), nullptr);
    EXPECT_EQ(countLine(screen), QStringLiteral("0 dokumentów · PLN"));
    EXPECT_FALSE(control(&screen, "invoice-register-owner-only")->isVisible());

    // The role is changed in the store's own data file, with the other values kept, and loaded
    // while the screen is open. The register has to close itself on that change without being
    // built again.
    Json data = json::parse(readFile(m_path));
    data["memberRole"] = "worker";
    writeData(data);
    test::runTask(m_store->loadLocalData());
    test::processPendingEvents();
    // The widths lie on both sides of 1100, since each layout has its own button for a new
    // document and neither may be offered to a worker.
    for (const int width : {1000, 1280}) {
        screen.resize(width, 800);
        test::processPendingEvents();
        EXPECT_TRUE(control(&screen, "invoice-register-owner-only")->isVisible()) << width;
        EXPECT_EQ(control<QLabel>(&screen, "invoice-register-owner-only")->text(),
                  QStringLiteral("Faktury są dostępne dla właściciela lakierni."));
        EXPECT_FALSE(control(&screen, "invoice-register-new")->isVisible()) << width;
        EXPECT_FALSE(control(&screen, "invoice-desk-new")->isVisible()) << width;
    }
}

TEST_F(TestInvoiceRegisterScreen, TheCountLineSaysDokumentOnlyForOne)
{
    // 21 ends in 1 but still takes the plural form, so the rule must look at the whole number and
    // not at its last digit.
    const std::pair<int, const char*> cases[] = {{0, "0 dokumentów · PLN"},
                                                 {1, "1 dokument · PLN"},
                                                 {2, "2 dokumentów · PLN"},
                                                 {4, "4 dokumentów · PLN"},
                                                 {21, "21 dokumentów · PLN"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(RegisterColumn::countLine(count, QStringLiteral("PLN")), QString::fromUtf8(text)) << count;
}

TEST_F(TestInvoiceRegisterScreen, TheTermHeadingTurnsTheSortAroundAndTheKeysMoveTheSelection)
{
    // Stored as a, b, c with due dates 20, 25 and 22 March: the latest first gives b, c, a, and
    // the earliest first gives a, c, b. Neither equals the stored order, so an unsorted list
    // cannot pass.
    keepOnDevice(
        {issued("a", "FV/1", "2026-03-20"), issued("b", "FV/2", "2026-03-25"), issued("c", "FV/3", "2026-03-22")});
    InvoiceRegisterScreen& screen = showRegister(1280);
    auto* table = control<InvoiceRegisterTable>(&screen, "invoice-register-table");
    EXPECT_EQ(shownIds(screen), (QStringList{"b", "c", "a"})) << "latest due date first";
    auto* heading = control<InvoiceTableHeader>(&screen, "invoice-fixed-heading");
    // Clicks 10 pixels inside the left edge of the section, at half its height, which keeps clear
    // of the edge where a header is dragged to resize.
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(column) + 10, heading->height() / 2));
        test::processPendingEvents();
    };
    // Column 3 is the due date, which the list is already sorted by, so the first click reverses
    // the direction to ascending and the second turns it back.
    clickHeading(3);
    EXPECT_EQ(shownIds(screen), (QStringList{"a", "c", "b"}));
    EXPECT_TRUE(heading->ascending());
    clickHeading(3);
    EXPECT_EQ(shownIds(screen), (QStringList{"b", "c", "a"}));
    EXPECT_FALSE(heading->ascending());
    EXPECT_EQ(heading->sortColumn(), 3);

    // Without a selection Enter does nothing and Arrow down takes the first row.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    // The selection is optional, and here it must hold no value at all, not an empty id.
    EXPECT_FALSE(screen.state().selectedId());
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("b"));
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("b")) << "the first row stays";
    // With the order b, c, a the End key goes to "a" and Home to "b"; the arrows stop at both ends
    // and do not wrap around.
    QTest::keyClick(table, Qt::Key_End);
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("a"));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("a")) << "the last row stays";
    QTest::keyClick(table, Qt::Key_Home);
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("b"));
    test::processPendingEvents();
    // The line above the table follows the selection made by keys, and joins the number and the
    // buyer.
    EXPECT_EQ(control<QLabel>(&screen, "invoice-selection-title")->text(),
              QStringLiteral("FV/2 · Ferrum Konstrukcje Stalowe Sp. z o.o."));

    // A click selects a row and gives the table the focus; it opens nothing.
    const QRect third = table->visualRect(table->model()->index(2, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, third.center());
    test::processPendingEvents();
    // Row 2 in the order b, c, a is "a", while the keys had left the selection on "b", so the
    // click must have moved it.
    EXPECT_EQ(screen.state().selectedId(), QStringLiteral("a"));
    EXPECT_TRUE(table->hasFocus());
    EXPECT_EQ(test::visibleWindow<InvoiceEditorScreen>(), nullptr);
}

TEST_F(TestInvoiceRegisterScreen, ALargeAmountWidensItsColumnAndSpareWidthGoesToTheBuyer)
{
    Invoice large = issued("large", "FV/1", "2026-03-20");
    // The quantity is in thousandths and the price in hundredths: 1000 is one piece at
    // 987654321,00 zł. With 23% tax the gross is 1214814814,83 zł. The price in hundredths does
    // not fit into 32 bits.
    large.lines = {test::invoiceLine(QStringLiteral("Konstrukcja hali"), 1000, 98765432100LL)};
    keepOnDevice({large, issued("small", "FV/2", "2026-03-21")});
    InvoiceRegisterScreen& screen = showRegister(1280);
    // Widths in column order, 1033 pixels together; the buyer's 145 is the one that gives way or
    // grows when the table's width differs from the sum.
    const QList<int> defaults{150, 145, 94, 118, 88, 88, 98, 132, 120};
    const QList<int> narrow = InvoiceRegisterTable::naturalColumnWidths(screen.model());
    const QFontMetrics bold(registerPainting::font(14, QFont::Bold));
    // An amount column is as wide as its longest text in the bold font plus 24 pixels, once that
    // is more than its default of 88 or 98.
    EXPECT_EQ(narrow.at(4), bold.horizontalAdvance(QStringLiteral("987654321,00 zł")) + 24) << "net";
    EXPECT_EQ(narrow.at(5), bold.horizontalAdvance(QStringLiteral("1214814814,83 zł")) + 24) << "gross";
    EXPECT_EQ(narrow.at(6), narrow.at(5)) << "to pay: the same amount";
    // The large invoice is in row 1, because its due date of 20 March is a day before that of the
    // small one.
    EXPECT_EQ(screen.model().index(1, 5).data().toString(), QStringLiteral("1214814814,83 zł"));
    for (const int column : {0, 1, 2, 3, 7, 8})
        EXPECT_EQ(narrow.at(column), defaults.at(column)) << column;
    const int sum = std::accumulate(narrow.cbegin(), narrow.cend(), 0);
    // With 300 pixels to spare the buyer gets the whole of it, 145 + 300 = 445, and the columns
    // fill the given width exactly.
    const QList<int> wide = InvoiceRegisterTable::columnWidths(screen.model(), sum + 300);
    EXPECT_EQ(wide.at(1), defaults.at(1) + 300);
    EXPECT_EQ(std::accumulate(wide.cbegin(), wide.cend(), 0), sum + 300);
    auto* heading = control<InvoiceTableHeader>(&screen, "invoice-fixed-heading");
    EXPECT_EQ(heading->sectionSize(5), narrow.at(5)) << "the heading takes the same widths";
    // Amounts this large need more than the buyer can give up: it keeps its narrowest and the table scrolls.
    EXPECT_EQ(heading->sectionSize(1), 100);
    EXPECT_GT(control<InvoiceRegisterTable>(&screen, "invoice-register-table")->horizontalScrollBar()->maximum(), 0);
    // 30 pixels too few still fit within what the buyer can give: 145 − 30 = 115, above its
    // narrowest of 100, so the sum equals the given width.
    const QList<int> squeezed = InvoiceRegisterTable::columnWidths(screen.model(), sum - 30);
    EXPECT_EQ(squeezed.at(1), defaults.at(1) - 30) << "a shortfall comes off the buyer";
    EXPECT_EQ(std::accumulate(squeezed.cbegin(), squeezed.cend(), 0), sum - 30);
    // Even with no width at all the buyer stops at 100. The columns are then wider than the space
    // given, which is the case where the table scrolls.
    EXPECT_EQ(InvoiceRegisterTable::columnWidths(screen.model(), 0).at(1), 100);
}

// A device whose backend answers the e-invoicing states: the first document is being processed, the others have
// not been sent.
class TestInvoiceRegisterTableFit : public TestInvoiceRegisterScreen {
protected:
    void SetUp() override
    {
        TestInvoiceRegisterScreen::SetUp();
        // Requests for statuses get one entry, for fv-1; the other documents are missing from the
        // reply and are shown as not sent. Other requests are answered with 503, so they end at
        // once instead of waiting.
        m_backend.responder = [](const test::ReceivedRequest& request) {
            if (!request.target.contains("/statuses"))
                return test::ScriptedReply{503, R"({"message":"niedostępny"})"};
            return test::ScriptedReply{
                200, R"({"environment":"PROD","documents":[{"invoiceId":"fv-1","state":"processing"}]})"};
        };
        auto* client = new BackendClient(BackendSettings{m_backend.baseUrl(), QStringLiteral("test-key")});
        // A second store with its own data file, beside the one the base fixture made. It is
        // signed in and given the workshop's data before a screen is built on it.
        m_online = makeAppStore(m_dir.filePath(QStringLiteral("online/data.json")), client);
        signIn(*m_online);
        loadInvoiceWorkshop(*m_online);
    }
    // The base destroys the screen first, after its loads have ended, and that screen reads this
    // store; releasing the store earlier would leave the screen with a dangling reference.
    void TearDown() override
    {
        TestInvoiceRegisterScreen::TearDown();
        m_online.reset();
    }

    // Declared before the store, so that the server is destroyed after the client that talks to
    // it.
    test::ScriptedHttpServer m_backend;
    std::unique_ptr<AppStore> m_online;
};

TEST_F(TestInvoiceRegisterTableFit, At1280PixelsFiveDigitAmountsLeaveTheTableInsideItsArea)
{
    QList<Invoice> documents;
    // The due dates run from 11 March for fv-1 to 18 March for fv-8. With the latest first, fv-8
    // is in row 0 and fv-1, the one being processed, is in the last row.
    for (int i = 1; i <= 8; ++i) {
        Invoice document = issued(QStringLiteral("fv-%1").arg(i), QStringLiteral("FV/%1/2026").arg(i),
                                  QStringLiteral("2026-03-%1").arg(10 + i));
        // 10000,00 zł net, 12300,00 zł gross and to pay: wider in bold than the amount columns' defaults.
        document.lines = {test::invoiceLine(QStringLiteral("Konstrukcja hali"), 1000, 1000000)};
        documents.append(document);
    }
    keepOnDevice(documents);
    InvoiceRegisterScreen& screen = showRegister(1280, 720, m_online.get());
    auto* table = control<InvoiceRegisterTable>(&screen, "invoice-register-table");
    const int last = InvoiceRegisterListModel::ksefColumn;
    // Row 0 is fv-8, which the reply does not mention, so "Niewysłana" there shows that the
    // statuses have been applied. Measuring earlier could check the widths against other texts.
    ASSERT_TRUE(test::waitUntil(
        [&] { return table->model()->index(0, last).data().toString() == QStringLiteral("Niewysłana"); }));
    test::processPendingEvents();
    ASSERT_TRUE(table->isVisible());

    const QList<int> natural = InvoiceRegisterTable::naturalColumnWidths(screen.model());
    // 88 is the default width of the gross column. Were the amounts to fit into it, the rest of
    // the test would prove nothing about widened columns.
    ASSERT_GT(natural.at(InvoiceRegisterListModel::grossColumn), 88) << "the bold amounts widen their columns";
    auto* heading = control<InvoiceTableHeader>(&screen, "invoice-fixed-heading");
    int sum = 0;
    // Adds up the real widths. The columns other than the buyer must have their natural width, so
    // whatever was missing can have come from the buyer alone.
    for (int column = 0; column < InvoiceRegisterListModel::columns; ++column) {
        sum += heading->sectionSize(column);
        if (column != InvoiceRegisterListModel::buyerColumn) {
            EXPECT_EQ(heading->sectionSize(column), natural.at(column)) << column;
        }
    }
    EXPECT_LE(sum, table->viewport()->width());
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    // Below its default of 145, which shows that the amounts really took space and the table did
    // not simply have enough room.
    EXPECT_LT(heading->sectionSize(InvoiceRegisterListModel::buyerColumn), 145) << "the buyer gave up the width";

    // Every state is shown whole inside the part of its cell the viewport shows (scrolled to its row or not).
    const QFontMetrics metrics(InvoiceTableDelegate::ksefFont());
    QStringList states;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, last);
        states.append(index.data().toString());
        const QRect box = InvoiceTableDelegate::ksefTextBox(table->visualRect(index));
        // The box is cut to the viewport's left and right edges but keeps its own top and height.
        // A row that lies below the visible part is thus still measured, and just a sideways cut
        // counts.
        const QRect shown = box & QRect(0, box.top(), table->viewport()->width(), box.height());
        const QString text = index.data().toString();
        // A long state wraps: every word is there, each line fits whole.
        const QStringList lines = InvoiceTableDelegate::ksefLines(text, box.width());
        // Joining the lines with spaces must give the whole text back, so no word is dropped or
        // shortened with dots.
        EXPECT_EQ(lines.join(u' '), text) << row;
        for (const QString& line : lines)
            EXPECT_GE(shown.width(), metrics.horizontalAdvance(line)) << row << ' ' << line.toStdString();
    }
    // Makes sure that the loop really met the state of fv-1, the longer of the two that the
    // scripted reply produces.
    EXPECT_TRUE(states.contains(QStringLiteral("Przetwarzanie"))) << states.join(u',').toStdString();

    // The longest states take two lines of the column as it stands at this width.
    const QRect cell(0, 0, heading->sectionSize(last), 54);
    const int width = InvoiceTableDelegate::ksefTextBox(cell).width();
    for (const char* state : {"Status niedostępny", "Oczekiwanie na wynik", "Wymaga sprawdzenia"}) {
        const QString text = QString::fromUtf8(state);
        const QStringList lines = InvoiceTableDelegate::ksefLines(text, width);
        EXPECT_EQ(lines.join(u' '), text);
        for (const QString& line : lines)
            EXPECT_GE(width, metrics.horizontalAdvance(line)) << line.toStdString();
    }
}

TEST_F(TestInvoiceRegisterScreen, ShortcutsFindAndStartANewDocumentOnlyWhenNothingCoversTheRegister)
{
    keepOnDevice({companyDraft("draft-1")});
    InvoiceRegisterScreen& screen = showRegister(1280);
    screen.activateWindow();
    // Keyboard focus and window shortcuts need an active window, so the test stops here if the
    // platform does not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // The search already holds a word, so that it can be seen whether Ctrl+F also selects the old
    // text, ready to be typed over.
    screen.state().updateViewState([](RegisterView& view) { view.search = QStringLiteral("Ferrum"); });
    test::processPendingEvents();
    auto* table = control<InvoiceRegisterTable>(&screen, "invoice-register-table");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* search = nullptr;
    // Both layouts can have a field of this name; the visible one is where the focus has to go.
    for (auto* field : screen.findChildren<QLineEdit*>(QStringLiteral("invoice-search"))) {
        if (field->isVisible())
            search = field;
    }
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->selectedText(), QStringLiteral("Ferrum"));

    // Any dialog over the register should hold back the shortcut, so a plain one is used instead
    // of one of the register's own.
    auto* cover = new QDialog(&screen);
    cover->setObjectName(QStringLiteral("covering-dialog"));
    cover->setWindowModality(Qt::WindowModal);
    cover->open();
    test::processPendingEvents();
    QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier);
    test::processPendingEvents();
    EXPECT_EQ(test::visibleWindow<NewDocumentChooser>(), nullptr) << "a dialog lies over the register";
    cover->close();
    delete cover;
    test::processPendingEvents();
    // Closing the dialog does not by itself guarantee that the register is active again, so this
    // is asked for and awaited before the key is pressed.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    table->setFocus();
    // The same key on the same table now opens the chooser, which shows that it was the dialog
    // that held it back before.
    QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier);
    EXPECT_NE(test::waitForWindow<NewDocumentChooser>(), nullptr);
}

TEST_F(TestInvoiceRegisterScreen, MoreFiltersOpensTheAdvancesWorkspaceWithAdvancesOnly)
{
    // One document of each sort: an advance, a final invoice, an ordinary one and a draft. The
    // workspace of advances and settlements could hold the first two, so the filter has to take
    // out "fin-1".
    keepOnDevice({issued("adv-1", "FZ/1", "2026-03-20", "advance"), issued("fin-1", "FK/1", "2026-03-20", "final"),
                  issued("fv-1", "FV/1", "2026-03-20"), companyDraft("draft-1")});
    InvoiceRegisterScreen& screen = showRegister();
    press(control(&screen, "invoice-register-column"), "invoice-more-filters");
    auto* dialog = test::waitForWindow<MoreFiltersDialog>();
    ASSERT_NE(dialog, nullptr);
    QStringList methods;
    for (int i = 0; i < dialog->methodCombo()->count(); ++i)
        methods.append(dialog->methodCombo()->itemText(i));
    EXPECT_EQ(methods, (QStringList{"Wszystkie sposoby", "Przelew", "Gotówka", "Karta", "Pobranie"}));
    // A single click on the choice applies it and closes the dialog; no separate confirmation is
    // pressed.
    dialog->findChild<QPushButton*>(QStringLiteral("more-filters-Zaliczki"))->click();
    test::processPendingEvents();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(screen.state().workspace(), QStringLiteral("Zaliczki i rozliczenia"));
    EXPECT_EQ(shownIds(screen), QStringList{"adv-1"});
    EXPECT_TRUE(workspaceButton(&screen, QStringLiteral("Zaliczki i rozliczenia"))->isChecked());
    auto* payment = control<QComboBox>(control(&screen, "invoice-register-column"), "invoice-filter-payment");
    // The filter in force has no entry here, so the field shows no choice instead of a wrong one.
    EXPECT_EQ(payment->currentIndex(), -1) << "\"Zaliczki\" is no entry of the dropdown";

    workspaceButton(&screen, QStringLiteral("Sprzedaż"))->click();
    test::processPendingEvents();
    // Going back to the sales workspace drops the "Zaliczki" filter; had it stayed, the list would
    // still show just the advance.
    EXPECT_EQ(screen.state().view().filter, QStringLiteral("Wszystkie"));
    EXPECT_EQ(payment->currentText(), QStringLiteral("Wszystkie"));
    // The draft is due on 29 March and comes first. The other three share 20 March, and the
    // expected order fixes how such ties are listed.
    EXPECT_EQ(shownIds(screen), (QStringList{"draft-1", "fv-1", "fin-1", "adv-1"}));
}

TEST_F(TestInvoiceRegisterScreen, TheFilterBarSearchesChoosesAPeriodAndClearsItAll)
{
    Invoice march = issued("march", "FV/2025/03/0001", "2026-03-20");
    // Both documents are due in March 2026 but issued in 2025, on 31 March and 1 April. The period
    // can therefore tell them apart by issue date alone, right at the month's edge.
    march.issueDate = "2025-03-31";
    Invoice april = issued("april", "FV/2025/04/0001", "2026-03-20");
    april.issueDate = "2025-04-01";
    april.method = "Karta";
    keepOnDevice({march, april});
    InvoiceRegisterScreen& screen = showRegister();
    QWidget* column = control(&screen, "invoice-register-column");
    // Typed in small letters, the text still finds "FV/2025/03/0001", so letter case does not
    // matter and part of the number is enough.
    test::typeInto(control<QLineEdit>(column, "invoice-search"), QStringLiteral("fv/2025/03"));
    EXPECT_EQ(shownIds(screen), QStringList{"march"});
    test::typeInto(control<QLineEdit>(column, "invoice-search"), QString());
    EXPECT_EQ(shownIds(screen).size(), 2);

    press(column, "invoice-period");
    auto* picker = test::waitForWindow<DateRangePickerDialog>();
    ASSERT_NE(picker, nullptr);
    // The first day chosen starts the range and the second ends it. The register's own period is
    // set after the confirmation below, which the test waits for.
    picker->chooseDay(QDate(2025, 3, 1));
    picker->chooseDay(QDate(2025, 3, 31));
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("dateRangePickerSummary"))->text(),
              QStringLiteral("01.03.2025 – 31.03.2025"));
    press(picker, "dateRangePickerConfirm");
    ASSERT_TRUE(test::waitUntil([&] { return screen.state().view().period.has_value(); }));
    test::processPendingEvents();
    EXPECT_EQ(shownIds(screen), QStringList{"march"});
    EXPECT_EQ(control<QPushButton>(column, "invoice-period")->text(), QStringLiteral("01.03.2025 – 31.03.2025"));

    // Period and method are changed in one step. With the March period still in force, the April
    // invoice paid by card could not appear.
    screen.state().updateViewState([](RegisterView& view) {
        view.period.reset();
        view.methodFilter = QStringLiteral("Karta");
    });
    test::processPendingEvents();
    EXPECT_EQ(shownIds(screen), QStringList{"april"});
    EXPECT_TRUE(control(column, "invoice-method-chip")->isVisible());
    EXPECT_EQ(control<QLabel>(column, "invoice-method-chip-text")->text(), QStringLiteral("Sposób płatności: Karta"));
    // The chip's button clears the payment method, and with the period already gone both documents
    // come back.
    press(column, "invoice-method-chip-clear");
    EXPECT_FALSE(control(column, "invoice-method-chip")->isVisible());
    EXPECT_EQ(shownIds(screen).size(), 2);

    // The search text matches neither document and neither is paid, so the list is empty on both
    // counts. The button must clear search and filter together, and empty the search field as
    // well.
    screen.state().updateViewState([](RegisterView& view) {
        view.search = QStringLiteral("nic");
        view.filter = QStringLiteral("Opłacone");
    });
    test::processPendingEvents();
    EXPECT_TRUE(control(column, "invoice-register-empty")->isVisible());
    press(column, "invoice-empty-clear-filters");
    EXPECT_EQ(shownIds(screen).size(), 2);
    EXPECT_EQ(control<QLineEdit>(column, "invoice-search")->text(), QString());
}

TEST_F(TestInvoiceRegisterScreen, NewInvoiceGoesThroughTheChooserToTheEditor)
{
    writeInvoiceSettingsNow(registerFile(), test::invoiceSettings());
    InvoiceRegisterScreen& screen = showRegister();
    press(&screen, "invoice-register-new");
    auto* chooser = test::waitForWindow<NewDocumentChooser>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(), QStringLiteral("Wystaw dokument"));
    QStringList entries;
    // The choices are found by the start of their names, which the cancel button shares and is
    // therefore left out. Their captions are compared in order.
    for (QPushButton* button : chooser->findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QLatin1String("new-document-"))
            && button->objectName() != u"new-document-cancel")
            entries.append(button->accessibleName());
    }
    EXPECT_EQ(entries,
              (QStringList{"Faktura bez zlecenia", "Ze zlecenia", "Proforma", "Kilka zleceń jednego klienta"}));
    press(chooser, "new-document-proforma");
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLabel>(editor, "editor-title")->text(), QStringLiteral("Wystaw proformę"));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-sellerName")->text(), QStringLiteral("Lakiernia Proszkowa Orzeł"));

    // "Zapisz szkic" stores it (on the device: no connection), and the register shows it in its workspace, selected.
    test::typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Jan Nowak");
    // The editor is destroyed after saving, and this pointer then turns null by itself. The plain
    // pointer above must not be used from that point on.
    QPointer<InvoiceEditorScreen> alive = editor;
    press(editor, "editor-save-draft");
    ASSERT_TRUE(test::waitUntil([&] { return !alive; }));
    // The register takes up the saved draft some time after the editor has gone, so this needs a
    // wait of its own.
    ASSERT_TRUE(test::waitUntil([&] { return screen.state().documents().size() == 1; }));
    test::processPendingEvents();
    // The register started in the sales workspace, which leaves proformas out. It has to change to
    // "Proformy", or the document just saved would not be seen.
    EXPECT_EQ(screen.state().workspace(), QStringLiteral("Proformy"));
    ASSERT_EQ(screen.model().rowCount(), 1);
    EXPECT_EQ(rowTexts(&screen.model(), 0).mid(0, 2), (QStringList{"Szkic", "Jan Nowak"}));
    EXPECT_EQ(screen.state().selectedId(), screen.model().document(0).id);
    EXPECT_TRUE(workspaceButton(&screen, QStringLiteral("Proformy"))->isChecked());
}

TEST_F(TestInvoiceRegisterScreen, ADraftOpensInTheEditorFromItsCardAndFromTheDeskMenu)
{
    Invoice draft = companyDraft();
    draft.notes = "Odbiór w piątek";
    keepOnDevice({draft});
    InvoiceRegisterScreen& screen = showRegister();
    auto* cards = control<InvoiceCardList>(&screen, "invoice-cards");
    // The card and its buttons are painted by the delegate and are no widgets, so the test asks
    // the delegate for their rectangles and clicks into them.
    const QRect card = cards->visualRect(cards->model()->index(0, 0));
    const QList<InvoiceCardButton> buttons = invoiceCardButtons(screen.state(), draft);
    QStringList captions;
    for (const InvoiceCardButton& button : buttons)
        captions.append(button.caption);
    // Stops the test on any other set of buttons, because the next click takes the third one by
    // its index.
    ASSERT_EQ(captions, (QStringList{"Podgląd", "PDF", "Dokończ szkic"}));
    clickCard(cards, 0, InvoiceCardDelegate::buttonRects(card, buttons).at(2).center());
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(),
              QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(editor->state().document().id, draft.id);
    EXPECT_EQ(editor->state().text("notes"), QStringLiteral("Odbiór w piątek"));
    test::closeOpenDialogs();
    // Closing the editor can leave the register loading or acting, so the test waits for it to be
    // idle before the next click.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && !screen.state().acting(); }));

    // A tap elsewhere on the card selects it and opens its details; its "Więcej" offers what the draft allows.
    clickCard(cards, 0, card.topLeft() + QPoint(30, 90));
    EXPECT_EQ(screen.state().selectedId(), draft.id);
    auto* details = test::waitForWindow<DocumentDetailsDialog>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(control<QLabel>(details, "details-ksef-state")->text(), QStringLiteral("KSeF produkcyjny · Szkic"));
    QPointer<DocumentDetailsDialog> shownDetails = details;
    press(details, "details-close");
    // The dialog may be hidden or already deleted once it is closed, and either is accepted here.
    ASSERT_TRUE(test::waitUntil([&] { return !shownDetails || !shownDetails->isVisible(); }));
    clickCard(cards, 0, InvoiceCardDelegate::actionsRect(card).center());
    QMenu* menu = nullptr;
    // An open menu is a window of its own and no child of the list, so it is looked for among the
    // application's top-level widgets.
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                menu = shown;
        }
        return menu != nullptr;
    }));
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries.append(action->text());
    // The draft's full menu, in order. Editing and deleting are both there, as the document has
    // not been issued.
    EXPECT_EQ(entries, (QStringList{"Podgląd", "Dokończ szkic", "Zapisz PDF", "Drukuj", "Udostępnij PDF",
                                    "Połączenie produkcyjne KSeF", "Usuń szkic"}));
    menu->close();

    // The same screen is widened past 1100, so the table takes over from the cards and the draft
    // has its menu button there, named after its id.
    screen.resize(1280, 800);
    test::processPendingEvents();
    auto* more = screen.findChild<QToolButton*>(QStringLiteral("invoice-actions-") + draft.id);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->toolTip(), QStringLiteral("Działania dokumentu"));
    // "Połączenie produkcyjne KSeF" lays the document's send panel over the register's window.
    QAction* ksef = more->menu()->findChild<QAction*>(QStringLiteral("invoice-action-ksef"));
    ASSERT_NE(ksef, nullptr);
    ksef->trigger();
    KsefSendPanel* panel = nullptr;
    // The panel lies inside the register's window and opens no window of its own, so it is
    // searched for among that window's children. It must also have finished its first work before
    // its state is read.
    ASSERT_TRUE(test::waitUntil([&] {
        panel = screen.window()->findChild<KsefSendPanel*>();
        return panel && !panel->state().busy();
    }));
    EXPECT_EQ(panel->state().document().id, draft.id);
    // Finishing the panel sets the register to work again; the next action is started after that
    // has ended.
    panel->finish();
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && !screen.state().acting(); }));
    QAction* finish = more->menu()->findChild<QAction*>(QStringLiteral("invoice-action-edit"));
    ASSERT_NE(finish, nullptr);
    finish->trigger();
    editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state().document().id, draft.id);
}

TEST_F(TestInvoiceRegisterScreen, FromAnOrderThePickerListsTheOrdersToInvoice)
{
    InvoiceRegisterScreen& screen = showRegister();
    press(&screen, "invoice-register-new");
    auto* chooser = test::waitForWindow<NewDocumentChooser>();
    ASSERT_NE(chooser, nullptr);
    press(chooser, "new-document-order");
    auto* picker = test::waitForWindow<OrderPickerDialog>();
    ASSERT_NE(picker, nullptr);
    auto* list = control<QListWidget>(picker, "order-picker-list");
    ASSERT_EQ(list->count(), 1) << "the internal order is not offered";
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ZL/2026/0042\nBrama przesuwna"));
    // The signal is sent directly in place of a mouse click, so the choice does not depend on
    // where the list has drawn its row.
    emit list->itemClicked(list->item(0));
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state().orderNumber(), QStringLiteral("ZL/2026/0042"));
    // The line's text is made from the order: a fixed opening and the order's title, "Brama
    // przesuwna".
    EXPECT_EQ(control<QLineEdit>(editor, "editor-line-0-name")->text(),
              QStringLiteral("Malowanie proszkowe — Brama przesuwna"));
    EXPECT_FALSE(control(editor, "editor-currency")->isEnabled()) << "an order's invoice stays in PLN";

    // A second picker is built with no orders and not opened; its text is set on construction and
    // can be read at once.
    OrderPickerDialog none({});
    EXPECT_EQ(control<QLabel>(&none, "order-picker-empty")->text(),
              QStringLiteral("Brak zleceń. Możesz wystawić nową fakturę bez zlecenia."));
}

TEST_F(TestInvoiceRegisterScreen, TheOrdersPageOpensTheEditorForTheOrderOnceLoaded)
{
    // One document belongs to the order and the other has no order set, so the page must list just
    // one of the two.
    Invoice own = companyDraft("own");
    own.orderId = test::invoiceOrder;
    keepOnDevice({own, companyDraft("other")});
    QWidget window;
    window.resize(1280, 800);
    window.show();
    // The flag asks for the editor as soon as the register has loaded; the next test passes false
    // and gets the page alone. The window is the page's parent and is declared first, so it
    // outlives the page.
    auto* page = new OrderInvoicesPage(*m_store, test::invoiceableGate(), true, &window, services());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Faktury · ZL/2026/0042"));
    EXPECT_EQ(control<QLabel>(page, "page-title")->text(), QStringLiteral("Faktury · ZL/2026/0042"));
    EXPECT_EQ(control<QLabel>(page, "invoice-desk-title")->text(), QStringLiteral("Faktury · ZL/2026/0042"));
    EXPECT_EQ(control<InvoiceRegisterTable>(page, "invoice-register-table")->model()->rowCount(), 1)
        << "the order's own";
    EXPECT_EQ(editor->state().orderId(), test::invoiceOrder);
    // The editor starts from the order's data: the buyer and one line are filled in before
    // anything is typed.
    EXPECT_EQ(editor->state().text("buyerName"), test::invoiceBuyer().name);
    EXPECT_EQ(editor->state().rows().size(), 1);
    QPointer<OrderInvoicesPage> alive = page;
    // Closing the page takes the editor with it.
    QPointer<InvoiceEditorScreen> editorAlive = editor;
    page->close();
    EXPECT_FALSE(page->isVisible());
    // A page with this attribute is deleted later, when the event loop runs, so the test deletes
    // it at once to see what happens to the editor. If it had already gone, the guarded pointer
    // would be null and the delete would do nothing.
    delete alive.data();
    EXPECT_FALSE(editorAlive);
}

TEST_F(TestInvoiceRegisterScreen, AnOrdersLongerTitleWrapsInANarrowWindow)
{
    OrderInvoicesPage page(*m_store, test::invoiceableGate(), false, nullptr, services());
    page.resize(420, 860);
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return !page.screen().state().loading(); }));
    test::processPendingEvents();
    // The long title must not push the window wider than asked; it has to wrap instead.
    EXPECT_EQ(page.width(), 420);
    auto* scroll = control<QScrollArea>(&page, "invoice-register-scroll");
    // The content is no wider than the visible part, so there is nothing to scroll sideways.
    EXPECT_LE(control(&page, "invoice-register-narrow")->width(), scroll->viewport()->width());
    auto* title = control<QLabel>(&page, "page-title");
    // One and a half line heights separate one line from two: with a line of 20 pixels the label
    // must be taller than 30, which a single line does not reach and two lines, 40, do.
    EXPECT_GT(title->height(), title->fontMetrics().height() * 3 / 2) << "on two lines";
}

TEST_F(TestInvoiceRegisterScreen, TheToolsMenuOpensTheNbpRates)
{
    InvoiceRegisterScreen& screen = showRegister();
    auto* tools = shownControl<QToolButton>(&screen, "invoice-register-tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->toolTip(), QStringLiteral("Narzędzia fakturowania"));
    // The action is taken from the button's menu and triggered directly, so the menu need not be
    // opened on the screen.
    QAction* nbp = tools->menu()->findChild<QAction*>(QStringLiteral("invoice-tool-nbp"));
    ASSERT_NE(nbp, nullptr);
    EXPECT_EQ(nbp->text(), QStringLiteral("Kursy walut NBP"));
    nbp->trigger();
    auto* dialog = test::waitForWindow<NbpRateDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialog-title"))->text(),
              QStringLiteral("Kursy NBP — informacja"));
}

TEST_F(TestInvoiceRegisterScreen, TheMainMenusInvoicesPageIsTheRegister)
{
    // The page keeps its files in the user's application folder: here, the test's own.
    const test::AppDataOverride appData(m_dir.filePath(QStringLiteral("appdata")).toUtf8());
    // The page has no parent and is owned here. It is not kept in m_screen, so TearDown does not
    // wait for it and the test itself waits for the load to end.
    std::unique_ptr<QWidget> page(createMenuPage(9, *m_store, MenuPageContext{QStringLiteral("Faktury"), {}, {}}));
    EXPECT_NE(qobject_cast<InvoiceRegisterScreen*>(page.get()), nullptr);
    // A number still listed among the placeholders would mean that the menu treats the page as not
    // built yet.
    EXPECT_FALSE(placeholderMenuPages().contains(9));
    auto* screen = qobject_cast<InvoiceRegisterScreen*>(page.get());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->state().loading(); }));
    ASSERT_NE(screen->state().invoiceStore(), nullptr);
    // The path proves that the page, which was given no services by the test, found its folder
    // through the application's own rules and inside the override.
    EXPECT_TRUE(screen->state().invoiceStore()->registerFile().startsWith(m_dir.filePath(QStringLiteral("appdata"))));
}

} // namespace
} // namespace tinctoria
