#pragma once
// The owner's register screen offscreen over the invoice workshop of InvoiceEditorFixture, whose backend cannot be
// reached: the register reads the company's register file in the test's folder.

#include "support/InvoiceEditorFixture.h"
#include "support/WidgetDriving.h"

#include "register/ui/InvoiceRegisterScreen.h"

#include <QDir>

namespace tinctoria::test {

class RegisterScreenFixture : public InvoiceEditorFixture {
protected:
    // The register's loads read the store's backend: they end before the store does.
    void TearDown() override
    {
        closeOpenDialogs();
        if (m_screen) {
            EXPECT_TRUE(waitUntil([&] { return !m_screen->state().loading() && !m_screen->state().acting(); }));
        }
        m_screen.reset();
        InvoiceEditorFixture::TearDown();
    }

    // The test's folder and no lookup host; a file picker that is always cancelled where one is asked for.
    InvoiceRegisterServices services(bool canPickFiles = false) const
    {
        InvoiceRegisterServices services{[this] { return supportFolder(); },
                                         QUrl(QStringLiteral("http://127.0.0.1:9"))};
        if (canPickFiles)
            services.pickFile = [](QStringList) -> QCoro::Task<std::optional<PickedFile>> { co_return std::nullopt; };
        return services;
    }

    void keepOnDevice(const QList<Invoice>& documents) const
    {
        QDir().mkpath(supportFolder() + QStringLiteral("/invoices"));
        replaceInvoiceRegisterNow(registerFile(), encodeInvoiceRegister(invoiceCompany, documents));
    }

    InvoiceRegisterScreen& showRegister(InvoiceRegisterServices services)
    {
        m_screen = std::make_unique<InvoiceRegisterScreen>(*m_store, std::nullopt, false, std::move(services));
        m_screen->resize(1000, 800);
        m_screen->show();
        EXPECT_TRUE(waitUntil([&] { return !m_screen->state().loading(); }));
        processPendingEvents();
        return *m_screen;
    }

    std::unique_ptr<InvoiceRegisterScreen> m_screen;
};

} // namespace tinctoria::test
