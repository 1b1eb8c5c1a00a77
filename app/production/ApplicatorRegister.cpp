/*
 * Decides whether an applicator may enter the register and turns editor texts or a preset into an
 * entry. The functions keep no state: callers pass in the current list and the id, and get back a
 * message, a flag or a finished entry.
 */
#include "production/ApplicatorRegister.h"

#include "store/AppStoreRules.h"

#include <algorithm>

namespace tinctoria {

bool mayAddApplicator(const QList<Applicator>& applicators) { return applicators.size() < maxApplicators; }

QString ownApplicatorActionText(const QList<Applicator>& applicators)
{
    return QStringLiteral("Własny (%1/%2)").arg(applicators.size()).arg(maxApplicators);
}

std::optional<QString> applicatorAddRefusal(const QList<Applicator>& applicators, const Applicator& candidate)
{
    // The limit is tested before the model, so with six entries a duplicate model is answered with
    // the limit text.
    if (!mayAddApplicator(applicators))
        return applicatorLimitText;
    if (rules::hasDuplicateApplicatorModel(applicators, candidate))
        return applicatorModelTakenText;
    return std::nullopt;
}

bool isPresetAdded(const QList<Applicator>& applicators, const ApplicatorPreset& preset)
{
    // The model alone is compared, not the manufacturer. Inner blanks count here, unlike in
    // matchApplicatorPreset: "Sprint  XE" with two blanks does not mark the preset as added.
    const QString model = preset.model.trimmed().toLower();
    return std::any_of(applicators.cbegin(), applicators.cend(),
                       [&](const Applicator& entry) { return entry.model.trimmed().toLower() == model; });
}

ApplicatorFormFields ApplicatorFormFields::from(const std::optional<Applicator>& applicator)
{
    if (!applicator)
        return {};
    // The values are matched to the fields by position. All five are strings, so a changed order
    // in the struct would still compile and swap texts silently.
    return {applicator->name, applicator->model, applicator->notes, applicator->serviceContactName,
            applicator->serviceContactPhone};
}

std::optional<QString> applicatorFormRefusal(const ApplicatorFormFields& fields)
{
    if (fields.name.trimmed().isEmpty())
        return applicatorNameMissingText;
    return std::nullopt;
}

// An empty name passes through here; applicatorFormRefusal is the test for it and belongs before
// this call.
Applicator applicatorFromFields(const ApplicatorFormFields& fields, const QString& id)
{
    Applicator applicator;
    applicator.id = id;
    applicator.name = fields.name.trimmed();
    applicator.model = fields.model.trimmed();
    applicator.notes = fields.notes.trimmed();
    applicator.serviceContactName = fields.serviceContactName.trimmed();
    applicator.serviceContactPhone = fields.serviceContactPhone.trimmed();
    return applicator;
}

Applicator applicatorFromPreset(const ApplicatorPreset& preset, const QString& id)
{
    Applicator applicator;
    applicator.id = id;
    applicator.name = preset.manufacturer;
    applicator.model = preset.model;
    applicator.notes = preset.description;
    return applicator;
}

} // namespace tinctoria
