/*
 * Holds the built-in applicator table and finds the preset that fits a register entry.
 * matchApplicatorPreset walks the table in order, brings both sides to one form with normalised,
 * and returns a copy of the first preset that passes one of three tests.
 */
#include "production/ApplicatorPreset.h"

namespace tinctoria {

namespace {

QString normalised(const QString& text) { return text.simplified().toLower(); }

} // namespace

QString ApplicatorPreset::slug() const
{
    // Blanks are replaced one for one, so "Sprint 2 B" of Wagner gives "wagner-sprint-2-b", while
    // two blanks in a row would give two dashes.
    QString text = (manufacturer + QLatin1Char('-') + model).toLower();
    for (QChar& c : text) {
        if (c.isSpace())
            c = QLatin1Char('-');
    }
    return text;
}

const QList<ApplicatorPreset>& applicatorPresets()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<ApplicatorPreset> presets{
        {QStringLiteral("Wagner"), QStringLiteral("Sprint XE"),
         QStringLiteral("assets/applicators/wagner-sprint-xe.jpg"),
         QStringLiteral("Menu funkcji, części eksploatacyjne i pełna instrukcja PL.")},
        {QStringLiteral("Wagner"), QStringLiteral("Sprint 2 B"),
         QStringLiteral("assets/applicators/wagner-sprint-2-b.jpg"),
         QStringLiteral("Zasilanie proszkiem bezpośrednio z opakowania.")},
        {QStringLiteral("Wagner"), QStringLiteral("Sprint 2 H"),
         QStringLiteral("assets/applicators/wagner-sprint-2-h.jpg"),
         QStringLiteral("Wersja mobilna ze zbiornikiem fluidyzacyjnym.")},
        {QStringLiteral("Gema"), QStringLiteral("OptiFlex Pro B"),
         QStringLiteral("assets/applicators/gema-optiflex-pro-b.png"),
         QStringLiteral("Mobilny system do szybkiej zmiany kolorów z kartonu.")},
        {QStringLiteral("Gema"), QStringLiteral("OptiFlex Pro Q"),
         QStringLiteral("assets/applicators/gema-optiflex-pro-q.jpg"),
         QStringLiteral("System z funkcją płukania i przygotowaniem do zmiany koloru.")},
        {QStringLiteral("Nordson"), QStringLiteral("Encore LT"),
         QStringLiteral("assets/applicators/nordson-encore-lt.jpg"),
         QStringLiteral("Ręczny system proszkowy do codziennej pracy.")},
        {QStringLiteral("Sames"), QStringLiteral("Inocart VT"),
         QStringLiteral("assets/applicators/sames-inocart-vt.jpg"),
         QStringLiteral("Mobilny zestaw z pistoletem Inogun M i stołem wibracyjnym.")},
    };
    return presets;
}

std::optional<ApplicatorPreset> matchApplicatorPreset(const Applicator& applicator)
{
    const QString name = normalised(applicator.name);
    const QString model = normalised(applicator.model);
    for (const ApplicatorPreset& preset : applicatorPresets()) {
        const QString manufacturer = normalised(preset.manufacturer);
        const QString presetModel = normalised(preset.model);
        const QString full = normalised(preset.manufacturer + QLatin1Char(' ') + preset.model);
        // Both fields must fit here: the name "Wagner" with an empty model passes none of the
        // three tests, since the manufacturer alone does not tell its models apart.
        if (name == manufacturer && model == presetModel)
            return preset;
        // Takes entries with the whole text typed as the name: "wagner  SPRINT XE" with no model
        // becomes "wagner sprint xe" and matches, but a different model beside it rules the preset
        // out.
        if (name == full && (model.isEmpty() || model == presetModel))
            return preset;
        // The mirror case, with the whole text in the model field; an unrelated name such as
        // "Kabina" prevents the match.
        if (model == full && (name.isEmpty() || name == manufacturer || name == full))
            return preset;
    }
    return std::nullopt;
}

} // namespace tinctoria
