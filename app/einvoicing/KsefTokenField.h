#pragma once

#include <QString>

namespace tinctoria {

// Where the owner pastes the company's KSeF token: the connection screen's masked field. The token lives only
// there and in the one request that carries it; the state reads it when it builds that request and empties it for
// every action that gets that far.
class KsefTokenField {
public:
    virtual ~KsefTokenField() = default;
    virtual QString text() const = 0;
    virtual void clear() = 0;
};

} // namespace tinctoria
