/*
 * Builds the example order templates in code. Each starts from preset, which sets the shared
 * defaults, and then switches on the further work steps it needs. The list is built anew on every
 * call, so a caller may change its copy freely.
 */
#include "records/BuiltInTemplates.h"

namespace tinctoria {

namespace {

OrderItem templateItem(const QString& name, qint64 quantity)
{
    OrderItem item;
    item.name = name;
    item.quantity = quantity;
    return item;
}

// The defaults are a topcoat, every mode at "m2" and 7 due days; a template states only where it
// differs.
OrderTemplate preset(const QString& id, const QString& name, const OrderItem& item)
{
    OrderTemplate preset;
    preset.id = id;
    preset.name = name;
    preset.items = {item};
    preset.topcoat = true;
    preset.paintingMode = QStringLiteral("m2");
    preset.primerMode = QStringLiteral("m2");
    preset.clearcoatMode = QStringLiteral("m2");
    preset.sandblastingMode = QStringLiteral("m2");
    preset.preparationMode = QStringLiteral("m2");
    preset.dueDays = 7;
    return preset;
}

} // namespace

QList<OrderTemplate> builtInOrderTemplates()
{
    OrderTemplate wheels = preset(QStringLiteral("preset-wheels"), QStringLiteral("Renowacja 4 felg"),
                                  templateItem(QStringLiteral("Renowacja felg"), 4));
    wheels.wheels = true;
    wheels.stripping = true;
    wheels.sandblasting = true;
    wheels.primer = true;
    wheels.clearcoat = true;
    // These replace the "m2" defaults, so they must follow the preset call. Sandblasting and
    // preparation keep "m2" even here.
    wheels.paintingMode = QStringLiteral("set");
    wheels.primerMode = QStringLiteral("item");
    wheels.clearcoatMode = QStringLiteral("item");

    OrderTemplate gate = preset(QStringLiteral("preset-gate"), QStringLiteral("Brama z podkładem"),
                                templateItem(QStringLiteral("Brama"), 1));
    gate.primer = true;

    OrderTemplate blast = preset(QStringLiteral("preset-blast"), QStringLiteral("Piaskowanie i malowanie"),
                                 templateItem(QStringLiteral("Elementy do piaskowania i malowania"), 1));
    // The topcoat already comes from preset, so only the blasting is added.
    blast.sandblasting = true;

    return {wheels, gate, blast};
}

} // namespace tinctoria
