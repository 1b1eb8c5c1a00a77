#pragma once
// Backups in tests: a documents folder of the test's own (USERPROFILE pointed at a temporary folder) and a small
// workshop to write into a backup.

#include "base/Ids.h"
#include "base/Instant.h"
#include "sync/BackupDocument.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <optional>

namespace tinctoria::test {

// Points USERPROFILE (the root of the documents folder) at a fresh folder for the life of the object.
class ScopedDocumentsFolder {
public:
    ScopedDocumentsFolder()
    {
        if (qEnvironmentVariableIsSet("USERPROFILE"))
            m_previous = qgetenv("USERPROFILE");
        qputenv("USERPROFILE", m_profile.path().toUtf8());
    }
    ~ScopedDocumentsFolder()
    {
        if (m_previous)
            qputenv("USERPROFILE", *m_previous);
        else
            qunsetenv("USERPROFILE");
    }
    ScopedDocumentsFolder(const ScopedDocumentsFolder&) = delete;
    ScopedDocumentsFolder& operator=(const ScopedDocumentsFolder&) = delete;

    QString documents() const { return m_profile.filePath(QStringLiteral("Documents/Tinctoria")); }
    bool isValid() const { return m_profile.isValid(); }

private:
    QTemporaryDir m_profile;
    std::optional<QByteArray> m_previous;
};

// A customer, two paint cards, an order of the customer with two items (the second without an id, as older
// backups hold them) and an applicator. Ids are new on every call.
inline BackupContents sampleWorkshop()
{
    BackupContents contents;
    Customer customer;
    customer.id = generateUuid();
    customer.name = QStringLiteral("Jan Kowalski");
    customer.taxId = QStringLiteral("5260250274");
    customer.defaultRateM2 = 45.5;
    contents.customers.append(customer);

    Powder topcoat;
    topcoat.id = generateUuid();
    topcoat.name = QStringLiteral("Czarny mat");
    topcoat.ralColor = QStringLiteral("RAL 9005");
    topcoat.finish = QStringLiteral("mat");
    topcoat.quantityKg = 12.5;
    topcoat.minimumKg = 2;
    topcoat.unitCost = 41.2;
    Powder primer = topcoat;
    primer.id = generateUuid();
    primer.name = QStringLiteral("Podkład szary");
    primer.ralColor = QStringLiteral("RAL 7035");
    primer.isPrimer = true;
    contents.powders = {topcoat, primer};

    Order order;
    order.id = generateUuid();
    order.number = QStringLiteral("ZL/2026/0007");
    order.customerId = customer.id;
    order.receivedAt = Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true);
    order.requiresPrimer = true;
    order.primerPowderId = primer.id;
    order.primerPowderKg = 0.5;
    order.reservedPowderId = topcoat.id;
    order.reservedPowderKg = 1.0;
    order.paintingPricePerM2 = 60;
    order.revenueGross = 240;
    OrderItem gate;
    gate.id = generateUuid();
    gate.name = QStringLiteral("Brama");
    gate.quantity = 1;
    gate.areaM2 = 3.0;
    OrderItem brackets;
    brackets.name = QStringLiteral("Wsporniki");
    brackets.quantity = 4;
    brackets.areaM2 = 1.0;
    Order::Changes items;
    items.items = QList<OrderItem>{gate, brackets};
    contents.orders.append(order.copyWith(items));

    Applicator applicator;
    applicator.id = generateUuid();
    applicator.name = QStringLiteral("Pistolet 1");
    applicator.model = QStringLiteral("Gema OptiFlex");
    contents.applicators.append(applicator);
    return contents;
}

} // namespace tinctoria::test
