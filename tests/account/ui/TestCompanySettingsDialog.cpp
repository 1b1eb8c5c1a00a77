// "Ustawienia lakierni" offscreen over a loaded workshop whose backend cannot be reached: the fields as prefilled,
// the checks that explain themselves, the logo choice and a save that fails.

#include "support/FakeFileDialogs.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "account/CompanyLogoFile.h"
#include "account/CompanySettingsForm.h"
#include "account/ui/CompanyLogoAvatar.h"
#include "account/ui/CompanySettingsDialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace tinctoria::test {
namespace {

// Each test calls open() itself, so it can add its own workshop fields and put a sign-in first.
// Until then m_dialog is empty, and child() and snackBar() would have nothing to search.
class TestCompanySettingsDialog : public AppStoreFixture {
protected:
    // Writes the workshop, lets the store load it and only then builds the dialog, so that the
    // form can be prefilled from loaded data. The dialog gets the fake file picker, whose answer
    // the logo test sets in advance.
    void open(Json extra = Json::object())
    {
        Json data{{"companyId", "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11"},
                  {"companyName", "Lakiernia Orzeł"},
                  {"memberRole", "owner"},
                  {"powderKgPerM2", 0.125},
                  {"powderKgPerWheel", 0.35}};
        // Fields in extra replace the defaults above or join them: {"memberRole": "worker"} turns
        // the owner into a worker and leaves the other four fields alone.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        writeData(data);
        runTask(m_store->loadLocalData());
        m_dialog = std::make_unique<CompanySettingsDialog>(*m_store, &m_files);
        m_dialog->show();
        processPendingEvents();
    }

    // Null when no widget of that type has the object name; the menu row tests rely on this, while
    // the other callers use the result at once.
    template<typename T>
    T* child(const char* name) const
    {
        return m_dialog->findChild<T*>(QString::fromLatin1(name));
    }
    // An empty text stands both for no bar at all and for a first bar that is hidden.
    QString snackBar() const
    {
        const auto bars = m_dialog->findChildren<QLabel*>(QStringLiteral("snack-bar"));
        return bars.isEmpty() || !bars.first()->isVisible() ? QString() : bars.first()->text();
    }
    // The content is PNG whatever the name says, so "Logo.JPEG" shows whether the extension is
    // taken from the name or from the bytes.
    QString pictureFile(const QString& name) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Declared before the dialog because members go in reverse order: the dialog, which holds a
    // pointer to this, is destroyed first.
    FakeFileDialogs m_files;
    std::unique_ptr<CompanySettingsDialog> m_dialog;
};

TEST_F(TestCompanySettingsDialog, PrefilledFromTheStore)
{
    open();
    const CompanySettingsForm form = m_dialog->form();
    EXPECT_EQ(form.name, QStringLiteral("Lakiernia Orzeł"));
    // The written workshop has no VAT rate, units or currency, so these are the values the form
    // falls back to; only the name and the two norms come from open().
    EXPECT_EQ(form.vatRate, QStringLiteral("23"));
    EXPECT_EQ(form.paintNorm, QStringLiteral("0.125"));
    EXPECT_EQ(form.rimNorm, QStringLiteral("0.35"));
    EXPECT_EQ(form.areaUnit, QStringLiteral("m²"));
    EXPECT_EQ(form.weightUnit, QStringLiteral("kg"));
    EXPECT_EQ(form.currency, QStringLiteral("PLN"));
    EXPECT_EQ(child<QComboBox>("companyCurrency")->count(), 4);
    EXPECT_NE(child<QPushButton>("companyMenuAppearance"), nullptr);
}

TEST_F(TestCompanySettingsDialog, WorkerGetsNoMenuRow)
{
    open(Json{{"memberRole", "worker"}});
    EXPECT_EQ(child<QPushButton>("companyMenuAppearance"), nullptr);
}

// One text is wrong in both fields: "0,0005" is answered with the range text as a rim norm and
// with the NIP text as a tax number.
TEST_F(TestCompanySettingsDialog, InvalidNormsAndNipExplainThemselvesAndSendNothing)
{
    open();
    const std::vector<std::pair<const char*, QString>> cases{
        {"companyRimNorm", rimNormRangeText},
        {"companyTaxId", invalidNipText},
    };
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(field);
        // Both fields are put back each round; otherwise the bad norm of the first round would
        // still be there when the second expects the text about the tax number.
        child<QLineEdit>("companyRimNorm")->setText(QStringLiteral("0.35"));
        child<QLineEdit>("companyTaxId")->clear();
        child<QLineEdit>(field)->setText(QStringLiteral("0,0005"));
        child<QPushButton>("companySave")->click();
        processPendingEvents();
        EXPECT_EQ(snackBar(), text);
        // The backend cannot be reached, so a save that had been sent would still be running or
        // would have left an error.
        EXPECT_FALSE(m_store->actionBusy());
        EXPECT_FALSE(m_store->actionError().has_value()) << "nothing was sent";
        EXPECT_TRUE(m_dialog->isVisible());
    }
}

TEST_F(TestCompanySettingsDialog, PickedPictureBecomesTheLogo)
{
    open();
    auto* avatar = m_dialog->findChild<CompanyLogoAvatar*>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_FALSE(avatar->showsPicture());

    // No file is written under this name, yet the type text is expected, so the extension has to
    // be judged before a failed read is reported.
    m_files.answer = m_dir.filePath(QStringLiteral("obrazek.gif"));
    child<QPushButton>("companyPickLogo")->click();
    processPendingEvents();
    EXPECT_EQ(snackBar(), logoTypeText);
    EXPECT_FALSE(m_dialog->pickedLogo().has_value());

    m_files.answer = pictureFile(QStringLiteral("Logo.JPEG"));
    child<QPushButton>("companyPickLogo")->click();
    processPendingEvents();
    // The refused pick counts as a request too, hence two. The filters are compared whole, with
    // the order of the patterns.
    ASSERT_EQ(m_files.requests.size(), 2u);
    EXPECT_EQ(m_files.requests.back().filters,
              (std::vector<engine::FileFilter>{{QStringLiteral("Obrazy"),
                                                {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                                 QStringLiteral("*.png"), QStringLiteral("*.webp")}}}));
    ASSERT_TRUE(m_dialog->pickedLogo().has_value());
    // "JPEG" becomes "jpg": the extension is lowered and its longer spelling shortened, even
    // though the file holds PNG data.
    EXPECT_EQ(m_dialog->pickedLogo()->extension, QStringLiteral("jpg"));
    EXPECT_TRUE(avatar->showsPicture());

    // Cancelling the picker keeps the earlier choice.
    m_files.answer.reset();
    child<QPushButton>("companyPickLogo")->click();
    processPendingEvents();
    EXPECT_TRUE(m_dialog->pickedLogo().has_value());
}

TEST_F(TestCompanySettingsDialog, FailedSaveKeepsTheDialogOpenAndSaysWhy)
{
    signIn(*m_store);
    open();
    child<QLineEdit>("companyName")->setText(QStringLiteral("Lakiernia Nowa"));
    child<QPushButton>("companySave")->click();
    // The click only starts the save. Once the store is no longer busy, another round of events
    // lets the dialog put up the error.
    ASSERT_TRUE(waitUntil([&] { return !m_store->actionBusy(); }));
    processPendingEvents();
    EXPECT_TRUE(m_dialog->isVisible());
    const QLabel* error = child<QLabel>("companyError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), m_store->actionError().value_or(QString()));
    EXPECT_FALSE(error->text().isEmpty());
    // The typed name stays in the field for another try, while the store goes on holding the old
    // one.
    EXPECT_EQ(child<QLineEdit>("companyName")->text(), QStringLiteral("Lakiernia Nowa"));
    EXPECT_EQ(m_store->data().companyName, QStringLiteral("Lakiernia Orzeł"));
}

} // namespace
} // namespace tinctoria::test
