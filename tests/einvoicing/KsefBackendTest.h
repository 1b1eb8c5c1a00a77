#pragma once
// Two-sided tests of the production KSeF connection and sending: the local side is the owner's device (an AppStore
// with its backend client, the invoice store, the connection screen's and the send panel's states), the remote side
// the local backend's KSeF stand-in, read back as the database owner.

#include "support/InvoiceFixtures.h"
#include "support/TwoSidedStoreTest.h"

#include "einvoicing/KsefAddress.h"
#include "einvoicing/KsefConnectionState.h"
#include "einvoicing/KsefSendPanelState.h"
#include "einvoicing/KsefTokenField.h"
#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/InvoiceStore.h"

namespace tinctoria::test {

// The company's NIP, the seller's on every document of the tests.
inline const QString ksefSellerNip = QStringLiteral("5260250995");

class KsefBackendTest : public TwoSidedStoreTest {
protected:
    class TokenField : public KsefTokenField {
    public:
        QString text() const override { return value; }
        void clear() override { value.clear(); }
        QString value;
    };

    struct SavedFile {
        QString name;
        QByteArray bytes;
    };

    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        server().sql(QStringLiteral("update companies set tax_id = $2 where id = $1::uuid"),
                     {utf8(m_companyId), utf8(ksefSellerNip)});
        m_device = &keep(makeStore());
        signIn(*m_device);
    }

    void TearDown() override
    {
        server().setKsef(Json::object());
        TwoSidedStoreTest::TearDown();
    }

    std::unique_ptr<KsefConnectionState> connectionScreen(AppStore& device, const QString& companyId)
    {
        auto state = std::make_unique<KsefConnectionState>(device.backend(), companyId, QStringLiteral("Lakiernia"),
                                                           ksefConnectAddress(server().baseUrl()));
        state->setTokenField(&m_tokenField);
        return state;
    }

    // Connects the owner's company with a production token naming its NIP; the settings the server answered.
    Json connect(const QString& token = QStringLiteral("20261219-EC-0123456789-ABCDEF0123-45|nip-5260250995|"
                                                       "9f1c2b3a4d5e6f708192a3b4c5d6e7f8"))
    {
        auto screen = connectionScreen(*m_device, m_companyId);
        runTask(screen->run(QStringLiteral("settings")));
        m_tokenField.value = token;
        screen->setConfirmed(true);
        runTask(screen->run(QStringLiteral("connect")));
        EXPECT_FALSE(screen->errorText().has_value()) << screen->errorText()->toStdString();
        return screen->settings().value_or(Json());
    }

    std::unique_ptr<KsefSendPanelState> panel(AppStore& device, const QString& companyId, const Invoice& document)
    {
        KsefSendPanelServices services;
        services.saveBytesAs = [this](QStringList, QByteArray bytes,
                                      QString name) -> QCoro::Task<std::optional<QString>> {
            m_saved.append(SavedFile{name, bytes});
            co_return m_folder.filePath(name);
        };
        return std::make_unique<KsefSendPanelState>(
            device.backend(), companyId, ksefProductionAddress(server().baseUrl()), document, std::move(services));
    }

    InvoiceStore& invoices()
    {
        if (!m_invoices)
            m_invoices = std::make_unique<InvoiceStore>(
                invoiceRegisterFile(m_folder.filePath(QStringLiteral("support")), m_companyId), m_companyId,
                m_device->backend());
        return *m_invoices;
    }

    // The document issued by the backend, numbered; its lines, kind and extras as given.
    Invoice issue(Invoice document)
    {
        document.companyId = m_companyId;
        document.seller = partyMap("Lakiernia Proszkowa", "ul. Fabryczna 1, 00-001 Warszawa", "526-025-09-95");
        if (json::qstr(document.buyer.value("nip", std::string())).isEmpty())
            document.buyer = partyMap("Klient Sp. z o.o.", "ul. Długa 2, 30-001 Kraków", "7010014221");
        const Json issued = runTask(invoices().runOperation(QStringLiteral("issue"), document.toJson()));
        return Invoice::fromJson(issued);
    }

    // Refreshes, previews, confirms and sends the document, then refreshes until KSeF has answered.
    std::unique_ptr<KsefSendPanelState> sendAndFollow(const Invoice& document)
    {
        auto state = panel(*m_device, m_companyId, document);
        runTask(state->refresh());
        EXPECT_EQ(state->state(), QStringLiteral("not_sent"));
        runTask(state->requestPreview());
        EXPECT_TRUE(state->showsPreview()) << state->errorText().value_or(QString()).toStdString();
        state->setConfirmed(true);
        runTask(state->send());
        EXPECT_EQ(state->state(), QStringLiteral("submitted")) << state->errorText().value_or(QString()).toStdString();
        runTask(state->refresh());
        EXPECT_EQ(state->state(), QStringLiteral("processing"));
        runTask(state->refresh());
        return state;
    }

    AppStore* m_device = nullptr;
    std::unique_ptr<InvoiceStore> m_invoices;
    TokenField m_tokenField;
    QList<SavedFile> m_saved;
};

} // namespace tinctoria::test
