#pragma once

#include "Catalogue.h"
#include "PostgrestSyntax.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace tinctoria::localbackend {

// Turns parsed REST query parts into SQL text. Names are looked up in the catalogue and quoted; every value goes
// into the parameter array and the text only refers to it ($1->n), so no request value is ever part of the SQL.
class StatementBuilder {
public:
    explicit StatementBuilder(const Catalogue& catalogue);

    const Catalogue& catalogue() const { return m_catalogue; }

    // A reference to a new parameter holding `value` as JSON ("($1->3)") or as text ("($1->>3)").
    QString jsonParameter(const nlohmann::ordered_json& value);
    QString textParameter(const QString& value);
    const nlohmann::ordered_json& parameters() const { return m_parameters; }

    // Select list over `alias` (a row of `table`), with embedded relations as nested JSON.
    QString selectList(const Catalogue::Table& table, const QString& alias, const QList<SelectItem>& items);
    QString condition(const Catalogue::Table& table, const QString& alias, const FilterNode& node);
    QString condition(const Catalogue::Table& table, const QString& alias, const FilterCondition& condition);
    QString orderBy(const Catalogue::Table& table, const QString& alias, const QList<OrderTerm>& terms);

    // Fails with the REST interface's answer for an unknown table or column.
    Catalogue::Table requireTable(const QString& name);
    const Catalogue::Column& requireColumn(const Catalogue::Table& table, const QString& name);

    static QString quoted(const QString& identifier);

private:
    QString embed(const Catalogue::Table& parent, const QString& parentAlias, const SelectItem& item);
    QString newAlias();

    const Catalogue& m_catalogue;
    nlohmann::ordered_json m_parameters = nlohmann::ordered_json::array();
    int m_aliases = 0;
};

} // namespace tinctoria::localbackend
