-- Production records: who may read and write them, the batch write with optimistic revisions, and the latest
-- reading of each production line.
--
-- A member reads the records when they own the company or hold a row of business_production_access, and writes them
-- when they own it or that row allows editing; cost records stay hidden from members who may not view prices. The
-- records change only through save_business_production. Refusals carry the code word as the whole message.

-- Rights ------------------------------------------------------------------------------------------------------------

create or replace function public.production_can_read(company uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select public.is_company_member(company)
       and (public.is_company_owner(company)
            or exists (select 1 from public.business_production_access a
                       where a.company_id = company and a.user_id = auth.uid()))
$$;

create or replace function public.production_can_edit(company uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select public.is_company_member(company)
       and (public.is_company_owner(company)
            or exists (select 1 from public.business_production_access a
                       where a.company_id = company and a.user_id = auth.uid() and a.can_edit))
$$;

drop policy if exists business_production_records_select on public.business_production_records;
create policy business_production_records_select on public.business_production_records for select to authenticated
    using (public.production_can_read(company_id)
           and (kind <> 'cost' or public.has_company_permission(company_id, 'can_view_prices')));

-- Reading is all a signed-in user does with these tables directly.
revoke insert, update, delete, truncate on public.business_production_records from authenticated;
revoke insert, update, delete, truncate on public.business_production_access from authenticated;

-- Line readings -----------------------------------------------------------------------------------------------------
-- One row per reading a line's gateway sent or a member imported. Server-only: read through business_line_latest.

create table if not exists public.business_line_events (
    id           uuid primary key default gen_random_uuid(),
    company_id   uuid not null references public.companies (id) on delete cascade,
    line_id      uuid not null,
    event_id     text,
    observed_at  timestamptz not null,
    source       text not null check (source in ('gateway', 'import')),
    status       text not null check (status in ('running', 'stopped', 'fault', 'changeover', 'unknown')),
    -- Shown in the order they were sent, so kept as json rather than jsonb.
    readings     json not null default '{}'::json,
    received_at  timestamptz not null default now(),
    unique (company_id, event_id)
);
create index if not exists business_line_events_latest_idx
    on public.business_line_events (company_id, line_id, observed_at desc);
alter table public.business_line_events enable row level security;
revoke all on public.business_line_events from anon, authenticated;

-- Batches already applied, by request id, with the answer they gave: a batch sent again because its answer was lost
-- gets the same answer and changes nothing. Server-only.
create table if not exists public.business_production_requests (
    company_id  uuid not null references public.companies (id) on delete cascade,
    request_id  uuid not null,
    user_id     uuid not null,
    answer      json,
    created_at  timestamptz not null default now(),
    primary key (company_id, request_id)
);
alter table public.business_production_requests enable row level security;
revoke all on public.business_production_requests from anon, authenticated;

-- RPC functions -----------------------------------------------------------------------------------------------------

-- The caller's own rights in the company's production centre.
create or replace function public.business_production_access(target_company uuid)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
begin
    perform public.require_signed_in();
    if target_company is null or not public.is_company_member(target_company) then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
    return json_build_object('read', public.production_can_read(target_company),
                             'edit', public.production_can_edit(target_company));
end
$$;

-- The latest reading of each of the company's lines, by line.
create or replace function public.business_line_latest(target_company uuid)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
begin
    perform public.require_signed_in();
    if target_company is null or not public.production_can_read(target_company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    return coalesce((
        select json_agg(json_build_object('line_id', e.line_id,
                                          'observed_at', e.observed_at,
                                          'source', e.source,
                                          'status', e.status,
                                          'readings', e.readings)
                        order by e.line_id)
        from (select distinct on (l.line_id) l.*
              from public.business_line_events l
              where l.company_id = target_company
              order by l.line_id, l.observed_at desc, l.received_at desc) e), '[]'::json);
end
$$;

-- A whole number held by a JSON value, or null when it holds none (absent, null, a fraction, not a number).
create or replace function public.production_whole_number(value json)
returns bigint
language plpgsql immutable
set search_path = public, pg_temp
as $$
declare
    number numeric;
begin
    if value is null or json_typeof(value) <> 'number' then
        return null;
    end if;
    number := (value #>> '{}')::numeric;
    if number <> trunc(number) or abs(number) > 2147483647 then
        return null;
    end if;
    return number::bigint;
end
$$;

-- Applies a batch of up to 50 changes, all or none. Each change names the revision it is based on; a record whose
-- stored revision differs refuses the whole batch with production_conflict. A new record gets revision 1, every
-- applied change raises it by one. Answers one row {id, revision} per change, in the order sent.
create or replace function public.save_business_production(target_company uuid, request_id uuid, changes json)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    caller uuid := public.require_signed_in();
    earlier public.business_production_requests;
    change json;
    change_id uuid;
    change_kind text;
    expected bigint;
    change_generation bigint;
    stored public.business_production_records;
    new_revision integer;
    answer json[] := '{}';
    result json;
begin
    if target_company is null or not public.production_can_edit(target_company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    if save_business_production.request_id is null then
        raise exception 'invalid_request_id' using errcode = '22023';
    end if;
    if changes is null or json_typeof(changes) <> 'array' or json_array_length(changes) > 50 then
        raise exception 'invalid_changes' using errcode = '22023';
    end if;

    -- A second call with the same request waits here until the first has committed, then answers as it did.
    insert into public.business_production_requests (company_id, request_id, user_id)
    values (target_company, save_business_production.request_id, caller)
    on conflict do nothing;
    if not found then
        select * into earlier from public.business_production_requests r
        where r.company_id = target_company and r.request_id = save_business_production.request_id;
        if earlier.user_id <> caller or earlier.answer is null then
            raise exception 'production_request_reused' using errcode = '22023';
        end if;
        return earlier.answer;
    end if;

    for change in select value from json_array_elements(changes) loop
        if json_typeof(change) <> 'object' or json_typeof(change -> 'data') is distinct from 'object'
           or coalesce((change ->> 'id') !~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$', true)
        then
            raise exception 'invalid_production_change' using errcode = '22023';
        end if;
        change_id := (change ->> 'id')::uuid;
        change_kind := change ->> 'kind';
        expected := public.production_whole_number(change -> 'expected_revision');
        change_generation := coalesce(public.production_whole_number(change -> 'generation'), 0);
        if expected is null or change_kind is null
           or change_kind not in ('resource', 'batch', 'quality', 'downtime', 'shift', 'recipe', 'maintenance', 'cost')
        then
            raise exception 'invalid_production_change' using errcode = '22023';
        end if;

        -- The rights of each kind, as the device checks them before saving.
        if change_kind in ('resource', 'recipe', 'maintenance') and not public.is_company_owner(target_company) then
            raise exception 'production_owner_only' using errcode = '42501';
        end if;
        if change_kind in ('batch', 'quality', 'cost')
           and not public.has_company_permission(target_company, 'can_edit_orders') then
            raise exception 'production_orders_right_required' using errcode = '42501';
        end if;
        if change_kind = 'cost' and not public.has_company_permission(target_company, 'can_view_prices') then
            raise exception 'production_costs_denied' using errcode = '42501';
        end if;

        new_revision := null;
        select * into stored from public.business_production_records r
        where r.company_id = target_company and r.id = change_id
        for update;
        if found then
            if stored.kind <> change_kind then
                raise exception 'production_kind_changed' using errcode = '22023';
            end if;
            if stored.revision <> expected then
                raise exception 'production_conflict' using errcode = 'P0001';
            end if;
            update public.business_production_records r
            set data = change -> 'data', generation = change_generation, revision = r.revision + 1,
                updated_at = now()
            where r.company_id = target_company and r.id = change_id
            returning r.revision into new_revision;
        else
            if expected <> 0 then
                raise exception 'production_conflict' using errcode = 'P0001';
            end if;
            insert into public.business_production_records (company_id, id, kind, data, revision, generation)
            values (target_company, change_id, change_kind, change -> 'data', 1, change_generation)
            on conflict do nothing
            returning revision into new_revision;
            -- Another device created the same record meanwhile.
            if new_revision is null then
                raise exception 'production_conflict' using errcode = 'P0001';
            end if;
        end if;
        answer := answer || json_build_object('id', change_id, 'revision', new_revision);
    end loop;

    result := to_json(answer);
    update public.business_production_requests r set answer = result
    where r.company_id = target_company and r.request_id = save_business_production.request_id;
    return result;
end
$$;

-- Who may call what -------------------------------------------------------------------------------------------------

do $$
declare
    rpc text;
begin
    -- The two right helpers stay callable: the records' read policy runs them as the signed-in user, and they
    -- answer only about the caller.
    execute 'revoke execute on function public.production_whole_number(json) from public, anon, authenticated';
    foreach rpc in array array[
        'public.business_production_access(uuid)', 'public.business_line_latest(uuid)',
        'public.save_business_production(uuid, uuid, json)']
    loop
        execute format('revoke execute on function %s from public, anon', rpc);
        execute format('grant execute on function %s to authenticated, service_role', rpc);
    end loop;
end
$$;
