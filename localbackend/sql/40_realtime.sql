-- Change feed for the realtime websocket.
--
-- Row triggers on the watched tables write each change to realtime.changes and send only its id through
-- NOTIFY "realtime_changes" (NOTIFY payloads are limited to 8000 bytes, rows are not). The server's realtime hub
-- reads the change by id and decides per subscriber, under that subscriber's own claims, whether to deliver it.
-- NOTIFY is delivered at commit, so a change of a rolled-back transaction is never announced.

create schema realtime;

create table realtime.changes (
    id                bigint generated always as identity primary key,
    schema_name       text not null,
    table_name        text not null,
    type              text not null check (type in ('INSERT', 'UPDATE', 'DELETE')),
    company_id        uuid,
    -- The primary key of the row, to find it again under the subscriber's rights.
    row_key           jsonb not null,
    record            json,
    old_record        json,
    columns           json not null,
    commit_timestamp  timestamptz not null default now(),
    created_at        timestamptz not null default clock_timestamp()
);

create or replace function realtime.capture_change()
returns trigger
language plpgsql security definer
set search_path = pg_catalog, pg_temp
as $$
declare
    row_now json;
    row_before json;
    key_source jsonb;
    key jsonb;
    change_id bigint;
begin
    if tg_op in ('INSERT', 'UPDATE') then
        row_now := row_to_json(new);
    end if;
    if tg_op in ('UPDATE', 'DELETE') then
        row_before := row_to_json(old);
    end if;
    key_source := coalesce(row_now, row_before)::jsonb;

    select coalesce(jsonb_object_agg(a.attname, key_source -> a.attname::text), '{}'::jsonb)
    into key
    from pg_index i
    join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
    where i.indrelid = tg_relid and i.indisprimary;

    insert into realtime.changes (schema_name, table_name, type, company_id, row_key, record, old_record, columns)
    values (
        tg_table_schema, tg_table_name, tg_op, (key_source ->> 'company_id')::uuid, key, row_now, row_before,
        (select json_agg(json_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
         from pg_attribute a
         join pg_type t on t.oid = a.atttypid
         where a.attrelid = tg_relid and a.attnum > 0 and not a.attisdropped))
    returning id into change_id;

    perform pg_notify('realtime_changes', change_id::text);

    -- Keep the log short: subscribers only ever need changes of the last moments.
    if change_id % 256 = 0 then
        delete from realtime.changes where created_at < clock_timestamp() - interval '10 minutes';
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
revoke execute on function realtime.capture_change() from public;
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
        execute format('create trigger %I after insert or update or delete on public.%I
                        for each row execute function realtime.capture_change()', t || '_realtime', t);
    end loop;
end
$$;
