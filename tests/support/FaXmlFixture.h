#pragma once
// FA(3) e-invoices for tests: a complete document as an issuer sends it (it passes the published schema), with the
// fields the tests vary, and the shortest forms of the hostile variants the reader must refuse.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria::test {

struct FaXmlFixture {
    QString sellerName = QStringLiteral("Łódź Farby Sp. z o.o.");
    QString sellerNip = QStringLiteral("5261041727");
    QString buyerName = QStringLiteral("Lakiernia Testowa");
    QString buyerNip = QStringLiteral("7792389217");
    QString number = QStringLiteral("FV/2025/03/17");
    QString issueDate = QStringLiteral("2025-03-10");
    QString currency = QStringLiteral("PLN");
    QString net = QStringLiteral("1000.00");
    QString vat = QStringLiteral("230.00");
    QString gross = QStringLiteral("1230.00");
    std::optional<QString> dueDate = QStringLiteral("2025-03-24");
    // FormaPlatnosci; empty: none.
    QString paymentForm = QStringLiteral("6");
    // Zaplacono 1 with this DataZaplaty; empty: not paid.
    QString paidOn;
    // "fa" writes every element as "fa:…" with the namespace bound to that prefix.
    QString prefix;

    QString text() const;
    QByteArray bytes() const { return text().toUtf8(); }
};

} // namespace tinctoria::test
