#pragma once
// The owner's register screen on a device signed in to the local backend, with fixture services for the outside
// lookups and a file picker the test answers; the remote side is read back as the database owner.

#include "support/ScriptedHttpServer.h"
#include "support/TwoSidedStoreTest.h"
#include "support/WidgetDriving.h"

#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/ui/InvoiceRegisterScreen.h"

#include <QCheckBox>
#include <QLabel>

#include <QAction>

namespace tinctoria::test {

class RegisterBackendFixture : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        server().sql(QStringLiteral("update companies set tax_id = '5260250995', address = 'ul. Fabryczna 1, 00-001 "
                                    "Warszawa' where id = $1::uuid"),
                     {utf8(m_companyId)});
        m_device = &openDevice(m_owner, QStringLiteral("device.json"));
    }

    void TearDown() override
    {
        closeOpenDialogs();
        settle();
        m_screen.reset();
        TwoSidedStoreTest::TearDown();
    }

    InvoiceRegisterServices services(const QString& folder = QStringLiteral("support"))
    {
        InvoiceRegisterServices services{[this, folder] { return m_folder.filePath(folder); },
                                         QUrl(m_lookups.baseUrl())};
        services.vatWhiteListHost = QUrl(m_lookups.baseUrl());
        services.pickFile = [this](QStringList extensions) -> QCoro::Task<std::optional<PickedFile>> {
            m_offeredExtensions = extensions;
            std::optional<PickedFile> chosen;
            if (m_pickedFile)
                chosen = PickedFile(*m_pickedFile);
            co_return chosen;
        };
        return services;
    }

    // An order of a customer with a tax number, one item, on the server and pulled by the device.
    QString insertOrder()
    {
        const QString customer = newId();
        server().sql(QStringLiteral("insert into customers (id, company_id, name, tax_id, address) values ($1::uuid, "
                                    "$2::uuid, 'Ferrum Konstrukcje Stalowe Sp. z o.o.', '5261041727', "
                                    "'ul. Przemysłowa 14, 02-232 Warszawa')"),
                     {utf8(customer), utf8(m_companyId)});
        const QString order = newId();
        server().sql(QStringLiteral("insert into orders (id, company_id, order_number, customer_id, revenue_gross, "
                                    "painting_price_per_m2, add_vat) values ($1::uuid, $2::uuid, 'ZL/2026/0042', "
                                    "$3::uuid, 691.88, 45, true)"),
                     {utf8(order), utf8(m_companyId), utf8(customer)});
        server().sql(QStringLiteral("insert into order_items (company_id, order_id, name, quantity, area_m2) values "
                                    "($1::uuid, $2::uuid, 'Brama przesuwna', 1, 12.5)"),
                     {utf8(m_companyId), utf8(order)});
        syncOnce(*m_device);
        return order;
    }

    // The register's loads and actions use the device's backend client: they end before the device does.
    void settle()
    {
        if (m_screen) {
            EXPECT_TRUE(waitUntil([&] { return !m_screen->state().loading() && !m_screen->state().acting(); }));
        }
    }

    InvoiceRegisterScreen& showRegister(AppStore& store)
    {
        m_screen = std::make_unique<InvoiceRegisterScreen>(store, std::nullopt, false, services());
        m_screen->resize(1280, 860);
        m_screen->show();
        EXPECT_TRUE(waitUntil([&] { return !m_screen->state().loading(); }));
        return *m_screen;
    }

    // Chooses the entry of a header menu ("invoice-tool-vat", "invoice-setting-settings", "office-catalog" …).
    static void chooseMenuEntry(QWidget& screen, const char* name)
    {
        auto* action = screen.findChild<QAction*>(QString::fromLatin1(name));
        if (!action)
            throw std::runtime_error(std::string("no menu entry ") + name);
        action->trigger();
        processPendingEvents();
    }

    // "Sprawdź dokument", the tick, then the issue; true once the editor has closed with the issued document.
    static bool issueInEditor(InvoiceEditorScreen* editor)
    {
        QPointer<InvoiceEditorScreen> alive = editor;
        press(editor, "editor-primary");
        if (!control(editor, "editor-preview-step")->isVisible()) {
            ADD_FAILURE() << editor->state().errorText().value_or(QString()).toStdString() << " "
                          << QStringList(editor->state().fieldErrors().values()).join(", ").toStdString();
            return false;
        }
        control<QCheckBox>(editor, "editor-preview-confirmed")->click();
        test::processPendingEvents();
        press(editor, "editor-primary");
        if (!waitUntil([&] { return !alive || !alive->isVisible(); }, std::chrono::seconds(30))) {
            ADD_FAILURE() << control<QLabel>(editor, "editor-error")->text().toStdString();
            return false;
        }
        return true;
    }

    // The company's settings document as the server holds it ({} before the first save).
    Json serverSettings() const
    {
        const Json rows = server().sql(
            QStringLiteral("select payload::text as payload from invoice_settings where company_id = $1::uuid"),
            {utf8(m_companyId)});
        return rows.empty() ? Json::object() : Json::parse(rows[0].at("payload").get<std::string>());
    }

    AppStore* m_device = nullptr;
    // Answers the NBP and white-list requests the test scripts.
    ScriptedHttpServer m_lookups;
    std::optional<QString> m_pickedFile;
    QStringList m_offeredExtensions;
    std::unique_ptr<InvoiceRegisterScreen> m_screen;
};

} // namespace tinctoria::test
