/*
 * Loads the tables, foreign keys and functions of the public schema with one query, which
 * PostgreSQL answers as a single JSON document, and turns that into structures looked up by name.
 * Everything is filled in before a pointer to const is handed out, so readers of a catalogue need
 * no lock. The cache guards only the pointer: a reload swaps it, and a request that took the
 * earlier catalogue keeps that one alive and consistent until it lets go.
 */
#include "Catalogue.h"

namespace tinctoria::localbackend {

namespace {

// Anything but an array gives an empty list. The items must be strings, because get throws on
// other types.
QStringList stringList(const nlohmann::ordered_json& value)
{
    QStringList list;
    if (value.is_array()) {
        for (const auto& item : value)
            list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
}

QString text(const nlohmann::ordered_json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// json_agg over no rows gives null, hence the coalesce to '[]' around the lists that may be empty.
// Key columns follow their position in the key, not in the table: a primary key (b, a) stays ["b",
// "a"] even if a is the first column. Both column lists of a foreign key are ordered the same way,
// so entry i of one references entry i of the other. proallargtypes is null when a function has
// only input arguments, so proargtypes stands in; modes i, b and v keep input, inout and variadic
// arguments and drop output columns.
const QString catalogueQuery = QStringLiteral(R"SQL(
select json_build_object(
  'tables', coalesce((
    select json_agg(json_build_object(
      'name', c.relname,
      'columns', coalesce((select json_agg(json_build_object('name', a.attname,
                                                             'type', format_type(a.atttypid, null))
                                           order by a.attnum)
                           from pg_attribute a
                           where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped), '[]'::json),
      'primary_key', coalesce((select json_agg(a.attname order by array_position(i.indkey::int2[], a.attnum))
                               from pg_index i
                               join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
                               where i.indrelid = c.oid and i.indisprimary), '[]'::json)))
    from pg_class c
    join pg_namespace n on n.oid = c.relnamespace
    where n.nspname = 'public' and c.relkind in ('r', 'v', 'm', 'p', 'f')), '[]'::json),
  'foreign_keys', coalesce((
    select json_agg(json_build_object(
      'name', con.conname,
      'table', cl.relname,
      'columns', (select json_agg(att.attname order by k.ord)
                  from unnest(con.conkey) with ordinality k(attnum, ord)
                  join pg_attribute att on att.attrelid = con.conrelid and att.attnum = k.attnum),
      'referenced_table', rcl.relname,
      'referenced_columns', (select json_agg(att.attname order by k.ord)
                             from unnest(con.confkey) with ordinality k(attnum, ord)
                             join pg_attribute att on att.attrelid = con.confrelid and att.attnum = k.attnum))
      order by con.conname)
    from pg_constraint con
    join pg_class cl on cl.oid = con.conrelid
    join pg_namespace n on n.oid = cl.relnamespace
    join pg_class rcl on rcl.oid = con.confrelid
    join pg_namespace rn on rn.oid = rcl.relnamespace
    where con.contype = 'f' and n.nspname = 'public' and rn.nspname = 'public'), '[]'::json),
  'functions', coalesce((
    select json_agg(json_build_object(
      'name', p.proname,
      'returns_set', p.proretset,
      'return_type', format_type(p.prorettype, null),
      'defaults', p.pronargdefaults,
      'arguments', coalesce((
          select json_agg(json_build_object('name', a.name, 'type', format_type(a.type, null)) order by a.ord)
          from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]),
                      coalesce(p.proargnames, array_fill(''::text, array[coalesce(cardinality(p.proallargtypes),
                                                                                   p.pronargs)])),
                      coalesce(p.proargmodes, array_fill('i'::"char", array[p.pronargs])))
               with ordinality a(type, name, mode, ord)
          where a.mode in ('i', 'b', 'v')), '[]'::json))
      order by p.oid)
    from pg_proc p
    join pg_namespace n on n.oid = p.pronamespace
    where n.nspname = 'public' and p.prokind = 'f'), '[]'::json))
)SQL");

} // namespace

// Compares names exactly, case included. The pointer leads into this table's own list, so it must
// not outlive the Table, which for callers of Catalogue::table() is their copy.
const Catalogue::Column* Catalogue::Table::column(const QString& columnName) const
{
    for (const Column& candidate : columns) {
        if (candidate.name == columnName)
            return &candidate;
    }
    return nullptr;
}

std::shared_ptr<const Catalogue> Catalogue::read(Database& database)
{
    // The document is const, and operator[] on a const object requires the key to exist, so the
    // key names used below must stay in step with those in the query.
    const auto info = database.json(catalogueQuery);
    auto catalogue = std::make_shared<Catalogue>();
    for (const auto& entry : info["tables"]) {
        Table table;
        table.name = text(entry["name"]);
        for (const auto& column : entry["columns"])
            table.columns.append({text(column["name"]), text(column["type"])});
        table.primaryKey = stringList(entry["primary_key"]);
        catalogue->m_tables.insert(table.name, table);
    }
    for (const auto& key : info["foreign_keys"]) {
        catalogue->m_foreignKeys.append({text(key["name"]), text(key["table"]), stringList(key["columns"]),
                                         text(key["referenced_table"]), stringList(key["referenced_columns"])});
    }
    for (const auto& candidate : info["functions"]) {
        Function function;
        function.returnsSet = candidate["returns_set"].get<bool>();
        function.returnType = text(candidate["return_type"]);
        function.defaults = candidate["defaults"].get<int>();
        for (const auto& argument : candidate["arguments"])
            function.arguments.append({text(argument["name"]), text(argument["type"])});
        // Overloads share a name, so each is appended to the list under it, in the query's oid
        // order.
        catalogue->m_functions[text(candidate["name"])].append(function);
    }
    return catalogue;
}

std::optional<Catalogue::Table> Catalogue::table(const QString& name) const
{
    const auto found = m_tables.constFind(name);
    if (found == m_tables.constEnd())
        return std::nullopt;
    return *found;
}

// A key from a table to itself, asked for with a equal to b, satisfies both halves of the
// condition but is still listed once.
QList<Catalogue::ForeignKey> Catalogue::foreignKeysBetween(const QString& a, const QString& b) const
{
    QList<ForeignKey> result;
    for (const ForeignKey& key : m_foreignKeys) {
        if ((key.table == a && key.referencedTable == b) || (key.table == b && key.referencedTable == a))
            result.append(key);
    }
    return result;
}

// An unknown name gives an empty list.
QList<Catalogue::Function> Catalogue::functions(const QString& name) const { return m_functions.value(name); }

std::shared_ptr<const Catalogue> CatalogueCache::current(Database& database)
{
    // The lock is held during the first read, so threads arriving together wait for one result
    // instead of each querying. If the read throws, m_current stays null and the next call tries
    // again.
    QMutexLocker lock(&m_mutex);
    if (!m_current)
        m_current = Catalogue::read(database);
    return m_current;
}

void CatalogueCache::reload(Database& database)
{
    // Read before locking: other threads go on getting the earlier catalogue meanwhile, and a read
    // that throws leaves it in place.
    std::shared_ptr<const Catalogue> fresh = Catalogue::read(database);
    QMutexLocker lock(&m_mutex);
    m_current = std::move(fresh);
}

} // namespace tinctoria::localbackend
