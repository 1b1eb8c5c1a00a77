#pragma once
// Identifiers for records created on the device, drawn from the process's cryptographically secure generator.

#include <QString>

namespace tinctoria {

// A random version-4 UUID in lower-case 8-4-4-4-12 form.
QString generateUuid();

// "<microseconds since the epoch>-<random 32-bit number>", both in decimal.
QString generateTimestampId();

} // namespace tinctoria
