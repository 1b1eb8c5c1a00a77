// The menu appearance dialog over a local workshop: order of the pages, who may edit, cancel and save.

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "account/ui/MenuSettingsDialog.h"
#include "shell/ModuleIconKeys.h"
#include "shell/ui/ModuleIcon.h"

#include <QCheckBox>
#include <QPushButton>

namespace tinctoria::test {
namespace {

class TestMenuSettingsDialog : public AppStoreFixture {
protected:
    // Page 4 is hidden from the start, so a test can tell the stored preferences from a menu that
    // shows everything.
    void load(const char* role)
    {
        Json data = Json::object();
        data["companyId"] = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";
        data["memberUserId"] = "user-1";
        data["memberRole"] = role;
        data["menuPreferences"] = Json{{"hidden_pages", Json::array({4})}};
        writeData(data);
        runTask(m_store->loadLocalData());
    }

    // The dash in "menu-" matters: it leaves out check boxes that are not page switches. The
    // titles come in the order in which findChildren walks the widgets, so the comparison below
    // also depends on the order in which the rows are created.
    static QStringList switchTitles(const QWidget& dialog)
    {
        QStringList titles;
        for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->objectName().startsWith(QStringLiteral("menu-")))
                titles.append(box->text());
        }
        return titles;
    }
};

TEST_F(TestMenuSettingsDialog, ListsThePagesInOrder)
{
    load("owner");
    MenuSettingsDialog dialog(*m_store);
    EXPECT_EQ(switchTitles(dialog),
              (QStringList{QStringLiteral("Zadania zespołu / Moje zadania"), QStringLiteral("Produkcja własna"),
                           QStringLiteral("Montaże"), QStringLiteral("Centrum produkcji"), QStringLiteral("Klienci"),
                           QStringLiteral("Zlecenia"), QStringLiteral("Farby"), QStringLiteral("Dostawcy"),
                           QStringLiteral("Aplikatory"), QStringLiteral("Błędy malowania"),
                           QStringLiteral("Statystyki"), QStringLiteral("Faktury"), QStringLiteral("Asystent AI")}));
    // Page 4 is the one load() hid, so its switch has to start unchecked.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("menu-4"))->isChecked());

    // Every row carries the page's module icon, 28 px, beside its switch.
    for (const int id : {16, 11, 15, 13, 2, 1, 3, 10, 4, 12, 5, 9, 14}) {
        auto* row = dialog.findChild<QWidget*>(QStringLiteral("menu-row-%1").arg(id));
        ASSERT_NE(row, nullptr) << id;
        auto* icon = row->findChild<ModuleIcon*>();
        ASSERT_NE(icon, nullptr) << id;
        // Both sides use the same key function, so this checks that the row hands its own page id
        // to the icon, not which key a page has.
        EXPECT_EQ(icon->key(), moduleIconKeyForPage(id)) << id;
        EXPECT_EQ(icon->minimumSize(), QSize(28, 28)) << id;
        EXPECT_NE(row->findChild<QCheckBox*>(QStringLiteral("menu-%1").arg(id)), nullptr) << id;
    }
}

TEST_F(TestMenuSettingsDialog, OnlyTheOwnerMayEdit)
{
    load("manager");
    MenuSettingsDialog dialog(*m_store);
    // One page switch stands for the rest here; a manager can still open the dialog and look.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("menu-1"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("menuReset"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("menuSave"))->isEnabled());
}

TEST_F(TestMenuSettingsDialog, CancelKeepsTheMenuAndResetThenSaveShowsEverything)
{
    load("owner");
    // A copy, so that the later comparison does not follow changes in the store.
    const MenuPreferences before = m_store->data().menuPreferences;
    {
        // The scope ends the first dialog before the second is opened on the same store.
        MenuSettingsDialog dialog(*m_store);
        dialog.findChild<QCheckBox*>(QStringLiteral("menu-1"))->click();
        // The click shows in edited() at once, which proves there was a change for the cancel to
        // throw away.
        EXPECT_FALSE(dialog.edited().isPageVisible(1));
        dialog.findChild<QPushButton*>(QStringLiteral("menuCancel"))->click();
    }
    EXPECT_EQ(m_store->data().menuPreferences, before);

    MenuSettingsDialog dialog(*m_store);
    dialog.findChild<QPushButton*>(QStringLiteral("menuReset"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("menuSave"))->click();
    // Saving goes on after the click, so the result is read only once it has ended.
    ASSERT_TRUE(waitUntil([&] { return !dialog.saving(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The hidden list goes from [4] to an empty one: the reset also brings back the page that was
    // hidden before, and the key is kept with an empty array instead of being dropped.
    EXPECT_EQ(m_store->data().menuPreferences.toJson(), (Json{{"hidden_pages", Json::array()}}));
}

} // namespace
} // namespace tinctoria::test
