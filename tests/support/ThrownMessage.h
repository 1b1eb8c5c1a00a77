#pragma once

#include "base/Errors.h"

#include <QString>

namespace tinctoria::test {

// The message of the application error a call throws, "<no error>" when it returns: one EXPECT_EQ then names both
// a wrong message and a missing refusal.
template<typename Call>
QString thrownMessage(Call&& call)
{
    try {
        call();
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace tinctoria::test
