#pragma once
// Identifiers for records created on the device, drawn from the process's cryptographically secure generator.

#include <QList>
#include <QString>

namespace tinctoria {

// A random version-4 UUID in lower-case 8-4-4-4-12 form.
QString generateUuid();
// That many, each drawn as generateUuid draws one.
QList<QString> generateUuids(qsizetype count);

// "<microseconds since the epoch>-<random 32-bit number>", both in decimal.
QString generateTimestampId();

// The characters of a worker's invitation code: capitals without I and O, digits without 0 and 1.
inline constexpr char inviteCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr int inviteCodeLength = 10;

// A worker's invitation code: ten characters of the alphabet, each drawn uniformly.
QString generateInviteCode();

} // namespace tinctoria
