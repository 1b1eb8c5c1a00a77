#pragma once
// The rules of the applicators register without widgets: the limit of six, one entry per model, the editor's
// fields and the entries made from the editor or from a preset.

#include "production/ApplicatorPreset.h"
#include "records/Applicator.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

inline constexpr int maxApplicators = 6;

inline const QString applicatorLimitText = QStringLiteral("Możesz zapisać maksymalnie 6 aplikatorów.");
inline const QString applicatorModelTakenText = QStringLiteral("Ten model aplikatora jest już zapisany.");
inline const QString applicatorNameMissingText = QStringLiteral("Wpisz nazwę urządzenia.");
inline const QString applicatorPhoneFailedText = QStringLiteral("Nie udało się otworzyć telefonu.");

// Fewer than six entries: both add actions are offered.
bool mayAddApplicator(const QList<Applicator>& applicators);
// "Własny (<n>/6)".
QString ownApplicatorActionText(const QList<Applicator>& applicators);

// Why a new entry may not be added: six entries already, or an entry whose model equals the new one after trimming
// and ignoring letter case (two empty models count as equal). None when it may.
std::optional<QString> applicatorAddRefusal(const QList<Applicator>& applicators, const Applicator& candidate);

// An entry of the list has the preset's model, ignoring letter case: the picker shows "Dodany".
bool isPresetAdded(const QList<Applicator>& applicators, const ApplicatorPreset& preset);

// The editor's five texts, as typed.
struct ApplicatorFormFields {
    QString name;
    QString model;
    QString notes;
    QString serviceContactName;
    QString serviceContactPhone;

    // Prefilled from the entry; empty for a new one.
    static ApplicatorFormFields from(const std::optional<Applicator>& applicator);
};

// "Wpisz nazwę urządzenia." for a name that is empty after trimming; none otherwise.
std::optional<QString> applicatorFormRefusal(const ApplicatorFormFields& fields);

// The entry as saved under `id`: the five texts trimmed.
Applicator applicatorFromFields(const ApplicatorFormFields& fields, const QString& id);
// A new entry of the preset: name the manufacturer, model the preset's model, notes its description, no service
// contact.
Applicator applicatorFromPreset(const ApplicatorPreset& preset, const QString& id);

} // namespace tinctoria
