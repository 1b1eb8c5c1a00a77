#pragma once
// An owner account with a company of its own on the local backend, for benchmarks of the backend's answers.

#include "support/LocalBackend.h"

#include <QString>
#include <QUuid>

namespace tinctoria::bench {

struct BenchOwner {
    QString email;
    QString password = QStringLiteral("Haslo-benchmark-1");
    QString userId;
    QString company;
};

inline QString newBenchId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

inline BenchOwner createBenchOwner(test::LocalBackend& server)
{
    BenchOwner owner;
    owner.email = QStringLiteral("bench-") + newBenchId().left(12) + QStringLiteral("@example.com");
    owner.userId = server.createUser(owner.email, owner.password);
    owner.company = newBenchId();
    server.sql(QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, 'Lakiernia', "
                              "$2::uuid)"),
               {owner.company.toStdString(), owner.userId.toStdString()});
    return owner;
}

} // namespace tinctoria::bench
