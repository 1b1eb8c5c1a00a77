-- Change feed for the realtime websocket.
--
-- Statement triggers on the watched tables write the rows each statement changed to realtime.changes as one batch
-- and send only the batch number through NOTIFY "realtime_changes" (NOTIFY payloads are limited to 8000 bytes, rows
-- are not). The server's realtime hub reads the batch's changes in order and decides per subscriber, under that
-- subscriber's own claims, whether to deliver each. A statement writing many rows costs one trigger call, not one
-- per row. NOTIFY is delivered at commit, so a change of a rolled-back transaction is never announced.

create schema realtime;

-- One row per capturing statement: the table's columns are the same for all its rows.
create table realtime.batches (
    id          bigint primary key,
    columns     json not null,
    created_at  timestamptz not null default clock_timestamp()
);
create sequence realtime.change_batches;

create table realtime.changes (
    id                bigint generated always as identity primary key,
    batch             bigint not null,
    schema_name       text not null,
    table_name        text not null,
    type              text not null check (type in ('INSERT', 'UPDATE', 'DELETE')),
    company_id        uuid,
    -- The primary key of the row, to find it again under the subscriber's rights.
    row_key           jsonb not null,
    record            json,
    old_record        json,
    commit_timestamp  timestamptz not null default now(),
    created_at        timestamptz not null default clock_timestamp()
);
create index changes_batch_idx on realtime.changes (batch);

create or replace function realtime.capture_changes()
returns trigger
language plpgsql security definer
set search_path = pg_catalog, pg_temp
as $$
declare
    batch_id bigint := nextval('realtime.change_batches');
    key_expression text := '''{}''::jsonb';
    company_expression text := 'null::uuid';
    rows_source text;
    captured bigint;
begin
    -- The statement's rows come as s.r (for an update with the row before as s.before); key and company are read
    -- from the row's own columns, which costs far less than going through JSON for each row.
    select coalesce('jsonb_build_object('
                    || string_agg(format('%L, (s.r).%I', a.attname, a.attname), ', '
                                  order by array_position(i.indkey::int2[], a.attnum))
                    || ')', key_expression)
    into key_expression
    from pg_index i
    join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
    where i.indrelid = tg_relid and i.indisprimary;
    if exists (select 1 from pg_attribute a
               where a.attrelid = tg_relid and a.attname = 'company_id' and a.attnum > 0 and not a.attisdropped) then
        company_expression := '(s.r).company_id::uuid';
    end if;

    -- Rows keep the order the statement wrote them in; an update's old and new rows pair up by that position.
    if tg_op = 'INSERT' then
        rows_source := 'select t as r, null::json as before, row_number() over () as position from new_rows t';
    elsif tg_op = 'DELETE' then
        rows_source := 'select t as r, null::json as before, row_number() over () as position from old_rows t';
    else
        rows_source := 'select n.r, o.before, n.position
                        from (select t as r, row_number() over () as position from new_rows t) n
                        join (select row_to_json(t) as before, row_number() over () as position from old_rows t) o
                          using (position)';
    end if;
    execute format(
        'insert into realtime.changes (batch, schema_name, table_name, type, company_id, row_key, record, old_record)
         select $1, $2, $3, $4, %s, %s, %s, %s from (%s) s order by s.position',
        company_expression, key_expression,
        case when tg_op = 'DELETE' then 'null::json' else 'row_to_json(s.r)' end,
        case when tg_op = 'DELETE' then 'row_to_json(s.r)' else 's.before' end,
        rows_source)
    using batch_id, tg_table_schema, tg_table_name, tg_op;
    get diagnostics captured = row_count;

    if captured > 0 then
        insert into realtime.batches (id, columns)
        select batch_id, json_agg(json_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
        from pg_attribute a
        join pg_type t on t.oid = a.atttypid
        where a.attrelid = tg_relid and a.attnum > 0 and not a.attisdropped;
        perform pg_notify('realtime_changes', batch_id::text);
    end if;

    -- Keep the log short: subscribers only ever need changes of the last moments.
    if batch_id % 256 = 0 then
        delete from realtime.changes where created_at < clock_timestamp() - interval '10 minutes';
        delete from realtime.batches where created_at < clock_timestamp() - interval '10 minutes';
    end if;
    return null;
end
$$;

-- Whether the row with this key still exists, whoever may read it.
create or replace function realtime.row_exists(p_schema text, p_table text, p_key jsonb)
returns boolean
language plpgsql stable security definer
set search_path = pg_catalog, pg_temp
as $$
declare
    condition text;
    found_row boolean;
begin
    select string_agg(format('t.%I::text = %L', k.key, k.value), ' and ')
    into condition
    from jsonb_each_text(p_key) k;
    if condition is null then
        return false;
    end if;
    execute format('select exists (select 1 from %I.%I t where %s)', p_schema, p_table, condition) into found_row;
    return found_row;
end
$$;

-- Whether the current caller (the subscriber's role and claims, set by the hub for this transaction) may read the
-- changed row. A row that still exists is looked up through the table's own row-level security. A row that is gone
-- (deleted, possibly by a later change in the same transaction) can no longer be, so company membership decides,
-- which is the read rule of every watched table.
create or replace function realtime.change_visible(
    p_schema text, p_table text, p_type text, p_company uuid, p_key jsonb)
returns boolean
language plpgsql stable security invoker
set search_path = pg_catalog, pg_temp
as $$
declare
    condition text;
    visible boolean;
begin
    if auth.uid() is null then
        return false;
    end if;
    if p_type <> 'DELETE' then
        select string_agg(format('t.%I::text = %L', k.key, k.value), ' and ')
        into condition
        from jsonb_each_text(p_key) k;
        if condition is null then
            return false;
        end if;
        execute format('select exists (select 1 from %I.%I t where %s)', p_schema, p_table, condition)
        into visible;
        if visible then
            return true;
        end if;
        if realtime.row_exists(p_schema, p_table, p_key) then
            return false;
        end if;
    end if;
    return p_company is not null and public.is_company_member(p_company);
end
$$;

grant usage on schema realtime to authenticated;
revoke execute on function realtime.change_visible(text, text, text, uuid, jsonb) from public;
revoke execute on function realtime.capture_changes() from public;
revoke execute on function realtime.row_exists(text, text, jsonb) from public;
grant execute on function realtime.row_exists(text, text, jsonb) to authenticated;
grant execute on function realtime.change_visible(text, text, text, uuid, jsonb) to authenticated;

do $$
declare
    t text;
begin
    foreach t in array array[
        'order_items', 'applicators', 'coating_runs', 'order_templates', 'order_assignments', 'order_workspace',
        'order_release_settings']
    loop
        execute format('create trigger %I after insert on public.%I referencing new table as new_rows
                        for each statement execute function realtime.capture_changes()', t || '_realtime_insert', t);
        execute format('create trigger %I after update on public.%I referencing old table as old_rows
                        new table as new_rows
                        for each statement execute function realtime.capture_changes()', t || '_realtime_update', t);
        execute format('create trigger %I after delete on public.%I referencing old table as old_rows
                        for each statement execute function realtime.capture_changes()', t || '_realtime_delete', t);
    end loop;
end
$$;
