#pragma once
// The current versions of the two legal documents: the constants by which sign-up, the settings page and the
// consent operations name them.

#include <QString>

namespace tinctoria::legal {

inline const QString termsVersion = QStringLiteral("1.5-2026-11-15");
inline const QString privacyVersion = QStringLiteral("1.8-2026-10-31");

} // namespace tinctoria::legal
