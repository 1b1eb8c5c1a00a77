/*
 * Shared Polish messages as inline constants, so the wording is the same wherever they are shown.
 */
#pragma once
// Texts of the backup and restore that more than one file shows.

#include <QString>

namespace tinctoria::backup_texts {

inline const QString ownerOnly = QStringLiteral("Kopię może przywrócić tylko właściciel lakierni.");
inline const QString syncFirst = QStringLiteral("Zakończ synchronizację bieżących zmian przed przywróceniem kopii.");
inline const QString tooLarge = QStringLiteral("Plik kopii jest zbyt duży.");
// checkBackupText also falls back to this text for any exception other than its own refusals, such
// as one thrown by a record reader.
inline const QString damaged = QStringLiteral("Plik kopii jest uszkodzony lub ma nieprawidłowy format.");
inline const QString otherCompany = QStringLiteral(
    "Kopia pochodzi z innej lakierni lub nie ma identyfikatora lakierni. Skontaktuj się z administratorem.");
inline const QString restored = QStringLiteral("Kopia danych została przywrócona.");

} // namespace tinctoria::backup_texts
