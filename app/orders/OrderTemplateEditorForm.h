#pragma once

#include "records/OrderTemplate.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

// One element row of the template editor, as typed.
struct TemplateItemFields {
    QString name;
    QString quantity = QStringLiteral("1");
    QString area;

    bool operator==(const TemplateItemFields&) const = default;
};

// The template editor's state, without a screen: what the owner typed and switched, and how that becomes a template.
struct OrderTemplateEditorForm {
    static constexpr int maxItemRows = 50;

    QString id; // the id the template is saved under
    QString name;
    QList<TemplateItemFields> rows;
    bool wheels = false;
    bool stripping = false;
    bool cnc = false;
    bool sandblasting = false;
    bool preparation = false;
    bool primer = false;
    bool topcoat = true;
    bool clearcoat = false;
    QString paintingMode = QStringLiteral("m2");
    QString primerMode = QStringLiteral("m2");
    QString clearcoatMode = QStringLiteral("m2");
    QString sandblastingMode = QStringLiteral("m2");
    QString preparationMode = QStringLiteral("m2");
    QString dueDays = QStringLiteral("7");

    // The form for a template, or an empty one. An example or a new template is saved under a fresh id, so saving
    // an example makes the company's own copy of it.
    static OrderTemplateEditorForm fromTemplate(const std::optional<OrderTemplate>& given,
                                                const std::function<QString()>& newId);

    // Rim renovation is billed per piece or set and never per m², and stripping and turning exist only for rims.
    void setWheels(bool on);
    bool canAddRow() const { return rows.size() < maxItemRows; }
    bool canRemoveRow() const { return rows.size() > 1; }
    void addRow();
    void removeRow(qsizetype index);

    struct Built {
        std::optional<OrderTemplate> value;
        QString error; // the Polish text to show when there is no value
    };
    // The template to save, or why not: the first problem found, in the order the owner fixes them.
    Built build() const;
};

} // namespace tinctoria
