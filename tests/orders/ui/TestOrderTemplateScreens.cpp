// The template picker and the template editor over a local workshop: who sees what, choosing, copying an example,
// the name clash, the rim switch and archiving.

#include "OrdersUiFixture.h"

#include "orders/ui/templates/OrderTemplateEditorDialog.h"
#include "orders/ui/templates/OrderTemplatePickerDialog.h"
#include "records/BuiltInTemplates.h"
#include "shell/ui/ConfirmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tinctoria::test {
namespace {

// Drives the template picker and the template editor over a loaded store and checks both what the
// widgets show and what lands in the store and its queue. A test loads a role and a template list
// through loadAs, opens a dialog, acts on child widgets found by object name, and reads the store
// back. Saving is asynchronous, so saveAndWait has to stand between pressing save and checking the
// outcome. Where a picker stays open behind the editor, its rows are read again afterwards to show
// that it follows the store.
const QString railingId = QStringLiteral("6c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f");

// Starts from a built-in example so that the fields not named here hold usable values. The id has
// to be replaced as well as the name: ids beginning with "preset-" belong to the examples, and
// this template must count as the workshop's own.
OrderTemplate railing()
{
    OrderTemplate made = builtInOrderTemplates().at(1);
    made.id = railingId;
    made.name = QStringLiteral("Balustrada");
    made.items.first().name = QStringLiteral("Balustrada");
    made.items.first().areaM2 = 6.0;
    return made;
}

class TestOrderTemplateScreens : public OrdersUiFixture {
protected:
    // Without a second argument the workshop owns just the railing template; an explicit empty
    // list gives a workshop with no templates of its own. One gate order is loaded in both cases,
    // which gives the archiving test an order to compare before and after.
    void loadAs(const char* role, const QList<OrderTemplate>& templates = {railing()})
    {
        Json data = baseData();
        data["memberRole"] = role;
        Json list = Json::array();
        for (const OrderTemplate& t : templates)
            list.push_back(t.toJson());
        // Replaces the whole list in the base data, so the stored templates are exactly those
        // passed in.
        data["orderTemplates"] = list;
        loadWithOrders({gateOrder()}, data);
    }

    // Counts only rows that would be seen: a row that is hidden but still a child of the picker is
    // skipped. isVisibleTo asks about visibility relative to the picker, so the answer does not
    // depend on the picker window itself being on screen.
    static QList<QFrame*> rows(QWidget& picker)
    {
        QList<QFrame*> visible;
        for (QFrame* row : picker.findChildren<QFrame*>(QStringLiteral("templateRow"))) {
            if (row->isVisibleTo(&picker))
                visible.append(row);
        }
        return visible;
    }

    // Joins the two labels of a row as "name | line", in the order findChildren returns the rows,
    // so one list comparison covers names, details and sorting together.
    static QStringList rowTexts(QWidget& picker)
    {
        QStringList texts;
        for (QFrame* row : rows(picker))
            texts.append(row->findChild<QLabel*>(QStringLiteral("templateName"))->text() + QStringLiteral(" | ")
                         + row->findChild<QLabel*>(QStringLiteral("templateLine"))->text());
        return texts;
    }

    // Returns null when no visible row carries the id. The archiving test relies on that null as
    // proof that the row has gone.
    static QFrame* rowFor(QWidget& picker, const QString& id)
    {
        for (QFrame* row : rows(picker)) {
            if (row->property("templateId").toString() == id)
                return row;
        }
        return nullptr;
    }

    // Works only for a member who may edit, because a worker's rows have no templateEdit button to
    // find. Returns null when the row is missing or no editor opened, so callers assert on the
    // result before using it.
    OrderTemplateEditorDialog* editTemplateFrom(QWidget& picker, const QString& id)
    {
        QFrame* row = rowFor(picker, id);
        if (!row)
            return nullptr;
        row->findChild<QToolButton*>(QStringLiteral("templateEdit"))->click();
        // Lets the events queued by the click run, so that the editor is up before it is looked
        // for.
        processPendingEvents();
        return openDialog<OrderTemplateEditorDialog>();
    }

    // Returns void because a fatal ASSERT can only be used in a void function. Such a failure
    // leaves this helper but not the calling test, which goes on to its own checks.
    static void saveAndWait(OrderTemplateEditorDialog& editor)
    {
        editor.findChild<QPushButton*>(QStringLiteral("templateSave"))->click();
        // saving() is also false after a form has been refused, so the same wait serves accepted
        // and rejected saves; the caller has to check which one happened.
        ASSERT_TRUE(waitUntil([&] { return !editor.saving(); }));
        processPendingEvents();
    }
};

TEST_F(TestOrderTemplateScreens, OwnerSeesTemplatesExamplesAndEditing)
{
    loadAs("owner");
    OrderTemplatePickerDialog picker(*m_store);
    picker.show();
    processPendingEvents();
    // The workshop's own template comes before the three examples, and only the examples carry the
    // "Przykład" prefix. The extra parentheses keep the commas of the braced list from being read
    // as separate macro arguments.
    EXPECT_EQ(rowTexts(picker), (QStringList{QStringLiteral("Balustrada | Pozycje: 1 • za m²"),
                                             QStringLiteral("Renowacja 4 felg | Przykład • Pozycje: 1 • za komplet "
                                                            "(4 felgi)"),
                                             QStringLiteral("Brama z podkładem | Przykład • Pozycje: 1 • za m²"),
                                             QStringLiteral("Piaskowanie i malowanie | Przykład • Pozycje: 1 • za "
                                                            "m²")}));
    // The same button has two meanings: on an own template it edits, on an example it saves a
    // copy. The tooltip is what tells them apart.
    QStringList tooltips;
    for (QFrame* row : rows(picker))
        tooltips.append(row->findChild<QToolButton*>(QStringLiteral("templateEdit"))->toolTip());
    EXPECT_EQ(tooltips, (QStringList{QStringLiteral("Edytuj szablon"), QStringLiteral("Zapisz własną kopię"),
                                     QStringLiteral("Zapisz własną kopię"), QStringLiteral("Zapisz własną kopię")}));
    EXPECT_TRUE(picker.findChild<QPushButton*>(QStringLiteral("templateNew"))->isVisibleTo(&picker));
}

TEST_F(TestOrderTemplateScreens, WorkerSeesNoEditingControls)
{
    loadAs("worker");
    OrderTemplatePickerDialog picker(*m_store);
    picker.show();
    processPendingEvents();
    // A worker may still choose from everything: one own template plus three examples makes four
    // rows.
    EXPECT_EQ(rows(picker).size(), 4);
    // The two controls are withheld differently. The edit buttons do not exist at all for a
    // worker, while the button for a new template exists and is hidden, so it must be found and
    // asked for its visibility.
    EXPECT_TRUE(picker.findChildren<QToolButton*>(QStringLiteral("templateEdit")).isEmpty());
    EXPECT_FALSE(picker.findChild<QPushButton*>(QStringLiteral("templateNew"))->isVisibleTo(&picker));
}

TEST_F(TestOrderTemplateScreens, PickerYieldsTheClickedTemplateOrNothing)
{
    loadAs("worker");
    // A QCoro task starts running when it is called, so the dialog is already open here, before
    // the task is awaited. runTask below only collects the result once the click has ended the
    // dialog.
    QCoro::Task<std::optional<OrderTemplate>> picking = showTemplatePicker(nullptr, *m_store);
    auto* picker = openDialog<OrderTemplatePickerDialog>();
    ASSERT_NE(picker, nullptr);
    QTest::mouseClick(rowFor(*picker, QStringLiteral("preset-wheels")), Qt::LeftButton);
    const std::optional<OrderTemplate> chosen = runTask(std::move(picking));
    ASSERT_TRUE(chosen);
    // Choosing an example hands it over unchanged, preset id included; no copy is stored on the
    // way.
    EXPECT_EQ(*chosen, builtInOrderTemplates().first());

    QCoro::Task<std::optional<OrderTemplate>> closing = showTemplatePicker(nullptr, *m_store);
    picker = openDialog<OrderTemplatePickerDialog>();
    ASSERT_NE(picker, nullptr);
    picker->findChild<QPushButton*>(QStringLiteral("templatePickerClose"))->click();
    // Closing gives no value at all rather than an empty template, so a caller can tell a
    // cancelled choice from a chosen one.
    EXPECT_EQ(runTask(std::move(closing)), std::nullopt);
}

TEST_F(TestOrderTemplateScreens, OwnersCopyOfTheRimExampleIsBilledPerPiece)
{
    // The workshop starts without templates, so whatever the store holds after the save must have
    // come from the copy.
    loadAs("owner", {});
    OrderTemplatePickerDialog picker(*m_store);
    picker.show();
    processPendingEvents();
    OrderTemplateEditorDialog* editor = editTemplateFrom(picker, QStringLiteral("preset-wheels"));
    ASSERT_NE(editor, nullptr);
    // An example opened for copying has nothing stored that could be deleted, so the button is
    // hidden.
    EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("templateDelete"))->isVisibleTo(editor));
    saveAndWait(*editor);
    EXPECT_EQ(openDialog<OrderTemplateEditorDialog>(), nullptr);

    ASSERT_EQ(m_store->data().orderTemplates.size(), 1);
    const OrderTemplate copy = m_store->data().orderTemplates.first();
    // The copy gets an id of its own. With the preset id kept, it could not be told from the
    // example it came from.
    EXPECT_FALSE(copy.id.startsWith(QStringLiteral("preset-")));
    EXPECT_EQ(copy.name, QStringLiteral("Renowacja 4 felg"));
    // The save queues exactly one operation, and its payload states that the template is not
    // archived.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("order_template")});
    EXPECT_EQ(lastPayload().at("archived"), false);
    // The picker below follows the store at once.
    const QStringList texts = rowTexts(picker);
    ASSERT_EQ(texts.size(), 4);
    // The example is billed per set of four rims, but its copy is billed per piece. Both rows keep
    // the same name, so only the detail line separates the own template at index 0 from the
    // example at index 1.
    EXPECT_EQ(texts.at(0), QStringLiteral("Renowacja 4 felg | Pozycje: 1 • za sztukę"));
    EXPECT_EQ(texts.at(1), QStringLiteral("Renowacja 4 felg | Przykład • Pozycje: 1 • za komplet (4 felgi)"));
}

TEST_F(TestOrderTemplateScreens, NameOfAnotherTemplateInOtherCaseIsRefusedButOwnNameMayChangeCase)
{
    loadAs("owner");
    // No template is passed, so the editor creates a new one.
    OrderTemplateEditorDialog editor(*m_store, std::nullopt);
    editor.show();
    // Differs from the stored "Balustrada" in the case of its letters and in the spaces around it,
    // so the clash is found only if both are ignored.
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("template-name")), QStringLiteral(" bALUSTRADA "));
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("template-item-name")), QStringLiteral("Slupki"));
    saveAndWait(editor);
    auto* error = editor.findChild<QLabel*>(QStringLiteral("templateError"));
    EXPECT_TRUE(error->isVisibleTo(&editor));
    EXPECT_EQ(error->text(), QStringLiteral("Szablon o tej nazwie już istnieje."));
    EXPECT_TRUE(editor.isVisible());
    // A refused save keeps the typed item name, so the user has only the template name to correct.
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("template-item-name"))->text(), QStringLiteral("Slupki"));
    EXPECT_EQ(m_store->data().orderTemplates.size(), 1);

    // Opened on the stored template, the editor must leave that template out of the name check;
    // otherwise changing the case of its own name would clash with itself.
    OrderTemplateEditorDialog own(*m_store, railing());
    own.show();
    auto* name = own.findChild<QLineEdit*>(QStringLiteral("template-name"));
    // The field already holds the old name, and typed keys would be added to it.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("BALUSTRADA"));
    saveAndWait(own);
    EXPECT_EQ(own.result(), QDialog::Accepted);
    // Still one template with the same id: the save replaced the stored entry instead of adding a
    // second.
    ASSERT_EQ(m_store->data().orderTemplates.size(), 1);
    EXPECT_EQ(m_store->data().orderTemplates.first().name, QStringLiteral("BALUSTRADA"));
    EXPECT_EQ(m_store->data().orderTemplates.first().id, railingId);
}

TEST_F(TestOrderTemplateScreens, FormErrorsStopTheSaveAndKeepTheInput)
{
    loadAs("owner");
    OrderTemplateEditorDialog editor(*m_store, std::nullopt);
    editor.show();
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("template-name")), QStringLiteral("Plot"));
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("template-item-name")), QStringLiteral("Przeslo"));
    // The name fields are filled properly, so the unreadable area is the only reason for the
    // refusal.
    QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("template-item-area")), QStringLiteral("x"));
    saveAndWait(editor);
    auto* error = editor.findChild<QLabel*>(QStringLiteral("templateError"));
    EXPECT_EQ(error->text(), QStringLiteral("Sprawdź ilość i powierzchnię pozycji."));

    auto* area = editor.findChild<QLineEdit*>(QStringLiteral("template-item-area"));
    area->clear();
    // The decimal comma is accepted; the stored area is checked as 2.5 further down.
    QTest::keyClicks(area, QStringLiteral("2,5"));
    auto* days = editor.findChild<QLineEdit*>(QStringLiteral("template-due-days"));
    days->clear();
    QTest::keyClicks(days, QStringLiteral("abc"));
    saveAndWait(editor);
    // With the area corrected, the same label moves on to the next problem, the number of days.
    EXPECT_EQ(error->text(), QStringLiteral("Podaj liczbę dni."));
    // Neither refused save left anything in the queue.
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());

    days->clear();
    QTest::keyClicks(days, QStringLiteral("365"));
    saveAndWait(editor);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The railing loaded at the start plus the new template, which is appended and therefore read
    // with last().
    ASSERT_EQ(m_store->data().orderTemplates.size(), 2);
    EXPECT_DOUBLE_EQ(m_store->data().orderTemplates.last().items.first().areaM2, 2.5);
    EXPECT_EQ(m_store->data().orderTemplates.last().dueDays, 365);
}

TEST_F(TestOrderTemplateScreens, RimSwitchShowsRimServicesAndRowsKeepTheirLimits)
{
    loadAs("owner");
    OrderTemplateEditorDialog editor(*m_store, std::nullopt);
    editor.show();
    auto* wheels = editor.findChild<QCheckBox*>(QStringLiteral("template-wheels"));
    auto* stripping = editor.findChild<QCheckBox*>(QStringLiteral("template-stripping"));
    auto* area = editor.findChild<QLineEdit*>(QStringLiteral("template-item-area"));
    auto* painting = editor.findChild<QComboBox*>(QStringLiteral("template-painting-billing"));
    EXPECT_FALSE(stripping->isVisibleTo(&editor));
    EXPECT_TRUE(area->isVisibleTo(&editor));
    EXPECT_TRUE(painting->isVisibleTo(&editor));
    EXPECT_FALSE(editor.findChild<QComboBox*>(QStringLiteral("template-primer-billing"))->isVisibleTo(&editor));

    wheels->click();
    EXPECT_TRUE(stripping->isVisibleTo(&editor));
    EXPECT_FALSE(area->isVisibleTo(&editor));
    EXPECT_FALSE(painting->isVisibleTo(&editor));
    stripping->click();
    EXPECT_TRUE(editor.form().stripping);
    wheels->click();
    // Turning the rim switch off also clears the stripping choice. Were it only hidden, the form
    // would go on holding a service the user can no longer see or untick.
    EXPECT_FALSE(editor.form().stripping);
    EXPECT_FALSE(stripping->isChecked());
    EXPECT_FALSE(stripping->isVisibleTo(&editor));
    EXPECT_TRUE(area->isVisibleTo(&editor));

    auto* add = editor.findChild<QPushButton*>(QStringLiteral("template-add-item"));
    // A removed row is hidden at once and deleted later.
    const auto removeButtons = [&] {
        QList<QToolButton*> shown;
        for (QToolButton* button : editor.findChildren<QToolButton*>(QStringLiteral("template-item-remove"))) {
            if (button->isVisibleTo(&editor))
                shown.append(button);
        }
        return shown;
    };
    // A new template starts with one item row, and the last remaining row cannot be removed, so a
    // template always keeps an item.
    EXPECT_FALSE(removeButtons().first()->isEnabled());
    // This loop ends only because the button disables itself at the row limit, which the next
    // checks put at 50.
    while (add->isEnabled())
        add->click();
    processPendingEvents();
    EXPECT_EQ(editor.form().rows.size(), 50);
    EXPECT_EQ(removeButtons().size(), 50);
    EXPECT_TRUE(removeButtons().first()->isEnabled());
    removeButtons().first()->click();
    processPendingEvents();
    // 50 rows less the removed one leaves 49, which is below the limit, so adding is possible
    // again.
    EXPECT_EQ(editor.form().rows.size(), 49);
    EXPECT_EQ(removeButtons().size(), 49);
    EXPECT_TRUE(add->isEnabled());
}

TEST_F(TestOrderTemplateScreens, ArchivingHidesTheTemplateAndLeavesOrdersAlone)
{
    loadAs("owner");
    // A copy taken beforehand, compared at the end to show that archiving a template changes no
    // order.
    const QList<Order> ordersBefore = m_store->data().orders;
    OrderTemplatePickerDialog picker(*m_store);
    picker.show();
    processPendingEvents();
    OrderTemplateEditorDialog* editor = editTemplateFrom(picker, railingId);
    ASSERT_NE(editor, nullptr);
    auto* remove = editor->findChild<QPushButton*>(QStringLiteral("templateDelete"));
    ASSERT_TRUE(remove->isVisibleTo(editor));

    // Declining keeps everything.
    remove->click();
    processPendingEvents();
    auto* confirm = editor->findChild<ConfirmDialog*>(QStringLiteral("templateDeleteConfirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->informativeText(), QStringLiteral("Istniejące zlecenia pozostaną bez zmian."));
    // Keeping the template closes only the question; the editor stays open, so the same button can
    // be pressed again below.
    confirm->findChild<QPushButton*>(QStringLiteral("templateDeleteKeep"))->click();
    processPendingEvents();
    EXPECT_EQ(m_store->data().orderTemplates.size(), 1);
    EXPECT_TRUE(editor->isVisible());

    remove->click();
    processPendingEvents();
    confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->findChild<QPushButton*>(QStringLiteral("templateDeleteConfirmButton"))->click();
    // The editor closes itself after the deletion, so its disappearance marks the end of the work.
    // The editor pointer is not used after this point.
    ASSERT_TRUE(waitUntil([&] { return openDialog<OrderTemplateEditorDialog>() == nullptr; }));
    processPendingEvents();

    EXPECT_TRUE(m_store->data().orderTemplates.isEmpty());
    // The template leaves the local list, while the queued operation still names it by id and
    // marks it archived.
    EXPECT_EQ(lastPayload().at("archived"), true);
    EXPECT_EQ(lastPayload().at("id"), railingId.toStdString());
    EXPECT_EQ(rowFor(picker, railingId), nullptr);
    // Only the three built-in examples are left.
    EXPECT_EQ(rows(picker).size(), 3);
    EXPECT_EQ(m_store->data().orders, ordersBefore);
}

} // namespace
} // namespace tinctoria::test
