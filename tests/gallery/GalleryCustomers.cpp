/*
 * Draws the customer list, editor, details and search as pictures, wide and narrow. Each test
 * first fills the store with sample customers and the rights to see prices and manage customers,
 * then hands render a factory that builds a new widget over that store for each size. The store
 * must be loaded before the factory runs, because the widgets read from it.
 */
#include "GalleryFixture.h"

#include "support/CustomersFixture.h"

#include "customers/ui/CustomerDetailsDialog.h"
#include "customers/ui/CustomerEditorDialog.h"
#include "customers/ui/CustomerSearchDelegate.h"
#include "customers/ui/CustomersPage.h"

#include <QLineEdit>

namespace tinctoria::test {
namespace {

class GalleryCustomers : public GalleryFixture {
protected:
    void loadCustomers()
    {
        Json extra = sampleCustomersData();
        // Set on top of the sample data and before the load, since loadWorkshop writes the file
        // and reads it back in one go.
        extra["canViewPrices"] = true;
        extra["canManageCustomers"] = true;
        loadWorkshop(extra);
    }
};

TEST_F(GalleryCustomers, Page)
{
    loadCustomers();
    render(QStringLiteral("customers"), [this] { return createCustomersPage(*m_store, nullptr); });
    // A fresh store: loading a file over a loaded one keeps the lists the file does not name.
    m_store->dispose();
    m_store = makeStore();
    loadWorkshop();
    render(QStringLiteral("customers-empty"), [this] { return createCustomersPage(*m_store, nullptr); });
}

TEST_F(GalleryCustomers, Editor)
{
    loadCustomers();
    render(QStringLiteral("customer-editor-new"),
           [this] { return new CustomerEditorDialog(*m_store, std::nullopt, nullptr); });
    // A copy, captured by value below, so the dialog does not depend on the temporary list it came
    // from.
    const Customer ferrum = sampleCustomers().front();
    render(QStringLiteral("customer-editor-edit"), [this, ferrum] {
        auto* dialog = new CustomerEditorDialog(*m_store, ferrum, nullptr);
        // A NIP another customer holds: the lookup answers at once, without the server.
        dialog->findChild<QLineEdit*>(QStringLiteral("customer-nip"))->setText(QStringLiteral("7792389217"));
        // The button is looked up as a plain QWidget, which has no click(), so the slot is invoked
        // by name. The NIP has to be filled in first.
        QMetaObject::invokeMethod(dialog->findChild<QWidget*>(QStringLiteral("customer-nip-lookup")), "click");
        return dialog;
    });
}

TEST_F(GalleryCustomers, Details)
{
    loadCustomers();
    const QList<Customer> customers = sampleCustomers();
    render(QStringLiteral("customer-details"),
           [this, customers] { return new CustomerDetailsDialog(*m_store, customers[0], nullptr); });
    // The second sample customer serves as the contrast to the first, under the same store and
    // rights.
    render(QStringLiteral("customer-details-empty"),
           [this, customers] { return new CustomerDetailsDialog(*m_store, customers[1], nullptr); });
}

TEST_F(GalleryCustomers, Search)
{
    loadCustomers();
    render(QStringLiteral("customer-search"), [this] {
        auto* search = new CustomerSearchDelegate(m_store->data().customers, nullptr);
        search->findChild<QLineEdit*>(QStringLiteral("customer-search-field"))->setText(QStringLiteral("ski"));
        return search;
    });
}

} // namespace
} // namespace tinctoria::test
