-- RPC functions behind the device's queued writes: company records, order creation, order changes and deletion,
-- powder reservations. The device sends each of them at once when it can and replays it later otherwise, so every
-- one of them must give the same end state when a request that was already applied arrives again.
--
-- Refusals carry the code word as the whole message; the device recognises them by that word.

-- Ids of operations already applied, for the functions that take an operation id but have no table of their own to
-- remember it in. Server-only: no policy, no grant to signed-in users.
create table if not exists public.applied_operations (
    operation_id   uuid primary key,
    company_id     uuid not null references public.companies (id) on delete cascade,
    function_name  text not null,
    created_at     timestamptz not null default now()
);
alter table public.applied_operations enable row level security;
revoke all on public.applied_operations from anon, authenticated;

-- Helpers -----------------------------------------------------------------------------------------------------------
-- Called only from the functions below (which run as their owner); not callable through the API.

create or replace function public.require_signed_in()
returns uuid
language plpgsql stable
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null then
        raise exception 'not_authenticated' using errcode = '42501';
    end if;
    return auth.uid();
end
$$;

-- The caller must hold the flag in the company.
create or replace function public.require_company_permission(company uuid, flag text)
returns void
language plpgsql stable
set search_path = public, pg_temp
as $$
begin
    perform public.require_signed_in();
    if company is null or not public.has_company_permission(company, flag) then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
end
$$;

-- The order, locked for the caller's change. Order editing is needed, and internal production for internal orders.
create or replace function public.require_order_writer(company uuid, target_order uuid)
returns public.orders
language plpgsql
set search_path = public, pg_temp
as $$
declare
    found_order public.orders;
begin
    perform public.require_company_permission(company, 'can_edit_orders');
    select * into found_order from public.orders o
    where o.id = target_order and o.company_id = company
    for update;
    if not found then
        raise exception 'order_not_found' using errcode = 'P0001';
    end if;
    if found_order.is_internal and not public.has_company_permission(company, 'can_manage_internal_production') then
        raise exception 'internal_production_access_denied' using errcode = '42501';
    end if;
    return found_order;
end
$$;

-- The caller's name as history rows and workspace changes show it.
create or replace function public.caller_display_name(company uuid)
returns text
language sql stable
set search_path = public, pg_temp
as $$
    select coalesce((select nullif(btrim(m.display_name), '') from public.company_members m
                     where m.company_id = company and m.user_id = auth.uid()),
                    (select u.email from auth.users u where u.id = auth.uid()),
                    '')
$$;

-- The columns of a public table that a JSON object names, in the object's order, quoted for a statement.
create or replace function public.record_columns(table_name text, record jsonb, excluded text[] default '{}')
returns text[]
language sql stable
set search_path = public, pg_temp
as $$
    select coalesce(array_agg(format('%I', k.key) order by k.ord), '{}')
    from jsonb_each(record) with ordinality as k(key, value, ord)
    where k.key <> all (excluded)
      and exists (select 1 from pg_attribute a
                  where a.attrelid = format('public.%I', table_name)::regclass
                    and a.attname = k.key and a.attnum > 0 and not a.attisdropped)
$$;

-- A powder card of the company that may serve as the given layer ("topcoat", "primer", "clearcoat").
create or replace function public.powder_fits_layer(company uuid, powder uuid, layer text)
returns boolean
language sql stable
set search_path = public, pg_temp
as $$
    select exists (
        select 1 from public.powders p
        where p.id = powder and p.company_id = company
          and case layer
                  when 'primer' then p.is_primer
                  when 'clearcoat' then p.category = 'clearcoat' and not p.is_primer
                  else not p.is_primer and p.category <> 'clearcoat'
              end)
$$;

create or replace function public.add_order_history(company uuid, target_order uuid, event text, summary text,
                                                    details jsonb default null)
returns void
language sql
set search_path = public, pg_temp
as $$
    insert into public.order_activity_history (company_id, order_id, event_type, actor_name, summary, details)
    values (company, target_order, event, public.caller_display_name(company), summary, details)
$$;

-- Company records ---------------------------------------------------------------------------------------------------

-- Upsert of one row by id within a company of the caller: customers, powders, orders and quality issues. Keys that
-- are not columns of the table are ignored; the row's company is the one the caller must have rights in, and a row
-- of the same id in another company is never touched.
create or replace function public.save_company_record(resource text, record_data jsonb)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    company uuid;
    record_id uuid;
    existing_company uuid;
    existing_internal boolean;
    cols text[];
    updates text;
    written bigint;
begin
    perform public.require_signed_in();
    if resource is null or resource not in ('customers', 'powders', 'orders', 'quality_issues') then
        raise exception 'unknown_resource' using errcode = '22023';
    end if;
    if jsonb_typeof(record_data) is distinct from 'object' then
        raise exception 'invalid_record' using errcode = '22023';
    end if;
    company := (record_data ->> 'company_id')::uuid;
    record_id := (record_data ->> 'id')::uuid;
    if company is null or record_id is null then
        raise exception 'invalid_record' using errcode = '22023';
    end if;

    case resource
        when 'customers' then perform public.require_company_permission(company, 'can_manage_customers');
        when 'powders' then perform public.require_company_permission(company, 'can_manage_inventory');
        when 'orders' then perform public.require_company_permission(company, 'can_edit_orders');
        else
            if not public.is_company_member(company) then
                raise exception 'company_access_denied' using errcode = '42501';
            end if;
    end case;

    execute format('select company_id from public.%I where id = $1 for update', resource)
        into existing_company using record_id;
    if existing_company is not null and existing_company <> company then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
    if resource = 'orders' then
        select o.is_internal into existing_internal from public.orders o where o.id = record_id;
        if (coalesce(existing_internal, false) or coalesce((record_data ->> 'is_internal')::boolean, false))
           and not public.has_company_permission(company, 'can_manage_internal_production') then
            raise exception 'internal_production_access_denied' using errcode = '42501';
        end if;
    end if;

    -- The owner's restore puts an order's money back as the backup holds it, even where invoices settle it now
    -- (the table's guard holds every other writer).
    if resource = 'orders' and public.is_company_owner(company) then
        perform public.allow_order_money_change('restore');
    end if;

    cols := public.record_columns(resource, record_data);
    select string_agg(format('%1$s = excluded.%1$s', c), ', ') into updates
    from unnest(cols) c where c <> 'id';
    execute format('insert into public.%1$I as t (%2$s) select %2$s from jsonb_populate_record(null::public.%1$I, $1) '
                   'on conflict (id) do update set %3$s where t.company_id = $2',
                   resource, array_to_string(cols, ', '), coalesce(updates, 'id = excluded.id'))
        using record_data, company;
    get diagnostics written = row_count;
    perform public.allow_order_money_change('');
    if written <> 1 then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
end
$$;

-- Orders ------------------------------------------------------------------------------------------------------------

-- The columns a new order carries; costs and payment take the table's defaults.
create or replace function public.order_intake_columns()
returns text[]
language sql immutable
as $$
    select array[
        'id', 'company_id', 'customer_id', 'walk_in_name', 'walk_in_phone',
        'is_internal', 'is_wheel_renovation', 'requires_stripping', 'requires_cnc_turning',
        'order_number', 'status', 'accepted_by_name', 'weight_kg', 'received_at', 'due_at', 'internal_notes',
        'requires_sandblasting', 'sandblasting_price_per_m2', 'sandblasting_billing_mode', 'sandblasting_hourly_rate',
        'sandblasting_hours',
        'requires_surface_preparation', 'surface_preparation_billing_mode', 'surface_preparation_price_per_m2',
        'surface_preparation_hourly_rate', 'surface_preparation_hours',
        'painting_price_per_m2', 'painting_billing_mode', 'painting_price_per_item', 'add_vat', 'revenue_gross',
        'requires_primer', 'primer_price_per_m2', 'primer_billing_mode', 'primer_price_per_item',
        'requires_topcoat', 'requires_clearcoat', 'clearcoat_price_per_m2', 'clearcoat_billing_mode',
        'clearcoat_price_per_item', 'clearcoat_powder_id', 'clearcoat_powder_kg']::text[]
$$;

-- A new order with its items and paint reservations, all or nothing. The order keeps the number the device gave
-- it; a number already taken is a unique violation the device asks the user to retry. A request for an order that
-- already exists in the caller's company (a resend after a lost answer) answers the stored number and changes
-- nothing, so the order is never created twice.
create or replace function public.create_order_intake(request jsonb)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    new_order jsonb := request -> 'order';
    company uuid;
    new_id uuid;
    existing public.orders;
    topcoat uuid := (request ->> 'topcoat_id')::uuid;
    primer uuid := (request ->> 'primer_id')::uuid;
    clearcoat uuid;
    customer uuid;
    cols text[];
    stored_number text;
begin
    perform public.require_signed_in();
    if jsonb_typeof(new_order) is distinct from 'object' then
        raise exception 'invalid_order_request' using errcode = '22023';
    end if;
    if request ? 'items' and jsonb_typeof(request -> 'items') <> 'array' then
        raise exception 'invalid_order_request' using errcode = '22023';
    end if;
    company := (new_order ->> 'company_id')::uuid;
    new_id := (new_order ->> 'id')::uuid;
    if company is null or new_id is null then
        raise exception 'invalid_order_request' using errcode = '22023';
    end if;
    perform public.require_company_permission(company, 'can_edit_orders');
    if coalesce((new_order ->> 'is_internal')::boolean, false)
       and not public.has_company_permission(company, 'can_manage_internal_production') then
        raise exception 'internal_production_access_denied' using errcode = '42501';
    end if;

    select * into existing from public.orders o where o.id = new_id;
    if found then
        if existing.company_id <> company then
            raise exception 'duplicate key value violates unique constraint "orders_pkey"' using errcode = '23505';
        end if;
        return json_build_object('order_number', existing.order_number);
    end if;

    customer := (new_order ->> 'customer_id')::uuid;
    if customer is not null
       and not exists (select 1 from public.customers c where c.id = customer and c.company_id = company) then
        raise exception 'customer_not_in_company' using errcode = '23503';
    end if;
    if topcoat is not null and not public.powder_fits_layer(company, topcoat, 'topcoat') then
        raise exception 'invalid_topcoat_powder' using errcode = '22023';
    end if;
    if primer is not null and not public.powder_fits_layer(company, primer, 'primer') then
        raise exception 'invalid_primer_powder' using errcode = '22023';
    end if;
    clearcoat := (new_order ->> 'clearcoat_powder_id')::uuid;
    if clearcoat is not null and not public.powder_fits_layer(company, clearcoat, 'clearcoat') then
        raise exception 'invalid_clearcoat_powder' using errcode = '22023';
    end if;

    select array_agg(c) into cols
    from unnest(public.record_columns('orders', new_order)) c
    where c in (select format('%I', n) from unnest(public.order_intake_columns()) n);
    execute format('insert into public.orders (%1$s, reserved_powder_id, reserved_powder_kg, primer_powder_id, '
                   'primer_powder_kg) select %1$s, $2, $3, $4, $5 from jsonb_populate_record(null::public.orders, $1) '
                   'returning order_number',
                   array_to_string(cols, ', '))
        into stored_number
        using new_order, topcoat, coalesce((request ->> 'topcoat_kg')::numeric, 0),
              primer, coalesce((request ->> 'primer_kg')::numeric, 0);

    insert into public.order_items (id, company_id, order_id, name, quantity, area_m2, ral_color, shape, finish,
                                    material)
    select coalesce(i.id, gen_random_uuid()), company, new_id, i.name, i.quantity, i.area_m2,
           coalesce(i.ral_color, ''), coalesce(i.shape, 'manual'), coalesce(i.finish, ''), coalesce(i.material, '')
    from jsonb_populate_recordset(null::public.order_items, coalesce(request -> 'items', '[]'::jsonb)) i;

    perform public.add_order_history(company, new_id, 'accepted', 'Przyjęto zlecenie ' || stored_number);
    return json_build_object('order_number', stored_number);
end
$$;

-- The columns an order change may set; never the id, the company or the number.
create or replace function public.order_patch_columns()
returns text[]
language sql immutable
as $$
    select array[
        'customer_id', 'walk_in_name', 'walk_in_phone', 'due_at', 'internal_notes', 'requires_stripping',
        'requires_cnc_turning', 'weight_kg',
        'requires_sandblasting', 'sandblasting_price_per_m2', 'sandblasting_billing_mode', 'sandblasting_hourly_rate',
        'sandblasting_hours',
        'requires_surface_preparation', 'surface_preparation_billing_mode', 'surface_preparation_price_per_m2',
        'surface_preparation_hourly_rate', 'surface_preparation_hours',
        'painting_price_per_m2', 'painting_billing_mode', 'painting_price_per_item', 'add_vat', 'revenue_gross',
        'requires_primer', 'primer_price_per_m2', 'primer_billing_mode', 'primer_price_per_item',
        'requires_topcoat', 'requires_clearcoat', 'clearcoat_price_per_m2', 'clearcoat_billing_mode',
        'clearcoat_price_per_item', 'clearcoat_powder_id', 'clearcoat_powder_kg',
        'status', 'collected_at',
        'amount_paid', 'payment_due_at', 'payment_status',
        'powder_cost', 'labor_cost', 'other_cost']::text[]
$$;

create or replace function public.patch_order(target_company_id uuid, target_order_id uuid, changes jsonb)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    old_row public.orders;
    new_row public.orders;
    cols text[];
    refused text;
begin
    old_row := public.require_order_writer(target_company_id, target_order_id);
    if jsonb_typeof(changes) is distinct from 'object' then
        raise exception 'invalid_order_changes' using errcode = '22023';
    end if;
    select k into refused from jsonb_object_keys(changes) k where k <> all (public.order_patch_columns()) limit 1;
    if refused is not null then
        raise exception 'order_column_not_changeable' using errcode = '22023', detail = refused;
    end if;
    if changes ? 'status' and (changes ->> 'status') not in ('accepted', 'painted', 'collected') then
        raise exception 'invalid_order_status' using errcode = '22023';
    end if;
    if changes ? 'payment_status' and (changes ->> 'payment_status') not in ('paid', 'partial', 'unpaid', 'overdue') then
        raise exception 'invalid_payment_status' using errcode = '22023';
    end if;
    if (changes ->> 'customer_id') is not null
       and not exists (select 1 from public.customers c
                       where c.id = (changes ->> 'customer_id')::uuid and c.company_id = target_company_id) then
        raise exception 'customer_not_in_company' using errcode = '23503';
    end if;
    if (changes ->> 'clearcoat_powder_id') is not null
       and not public.powder_fits_layer(target_company_id, (changes ->> 'clearcoat_powder_id')::uuid, 'clearcoat') then
        raise exception 'invalid_clearcoat_powder' using errcode = '22023';
    end if;
    -- A release meets the workshop's rules however it arrives: a device holding an old copy of the rules, or a
    -- change queued before they were switched on, comes here without having asked check_order_release.
    if (changes ->> 'status') = 'collected' and old_row.status is distinct from 'collected'
       and exists (select 1 from public.order_release_settings s where s.company_id = target_company_id) then
        perform public.check_order_release(target_company_id, target_order_id);
    end if;

    cols := public.record_columns('orders', changes);
    if cardinality(cols) = 0 then
        return;
    end if;
    execute format('update public.orders o set (%1$s, updated_at) = (select %1$s, now() '
                   'from jsonb_populate_record(o, $1)) where o.id = $2 and o.company_id = $3 returning o.*',
                   array_to_string(cols, ', '))
        into new_row
        using changes, target_order_id, target_company_id;

    if new_row.status is distinct from old_row.status then
        perform public.add_order_history(target_company_id, target_order_id, 'status_changed',
                                         old_row.status || ' → ' || new_row.status,
                                         jsonb_build_object('from', old_row.status, 'to', new_row.status));
    end if;
    if new_row.amount_paid is distinct from old_row.amount_paid
       or new_row.payment_status is distinct from old_row.payment_status
       or new_row.payment_due_at is distinct from old_row.payment_due_at then
        perform public.add_order_history(target_company_id, target_order_id, 'payment_changed', new_row.payment_status,
                                         jsonb_build_object('amount_paid', new_row.amount_paid,
                                                            'payment_status', new_row.payment_status,
                                                            'payment_due_at', new_row.payment_due_at));
    end if;
end
$$;

-- Deleting an order takes its own rows with it. An invoice that refers to the order refuses the delete through its
-- named foreign key. An order that is already gone is not an error: a resent delete finds nothing to do.
create or replace function public.delete_order(target_company_id uuid, target_order_id uuid)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.require_company_permission(target_company_id, 'can_edit_orders');
    if not exists (select 1 from public.orders o where o.id = target_order_id and o.company_id = target_company_id)
    then
        return;
    end if;
    perform public.require_order_writer(target_company_id, target_order_id);
    delete from public.orders o where o.id = target_order_id and o.company_id = target_company_id;
    delete from public.order_activity_history h
    where h.order_id = target_order_id and h.company_id = target_company_id;
end
$$;

-- Powder reservations of an order; null reserves none. The top coat of an edited order may be any card of the company
-- but a primer (a clear-coat card is accepted there); the primer must be a primer.
create or replace function public.set_order_layer_reservation(company uuid, target_order uuid, powder uuid,
                                                              reserved_kg numeric, layer text)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
begin
    perform public.require_order_writer(company, target_order);
    if reserved_kg is null or reserved_kg < 0 or reserved_kg = 'NaN'::numeric then
        raise exception 'invalid_reserved_kg' using errcode = '22023';
    end if;
    if layer = 'primer' then
        if powder is not null and not public.powder_fits_layer(company, powder, 'primer') then
            raise exception 'invalid_primer_powder' using errcode = '22023';
        end if;
        update public.orders o set primer_powder_id = powder, primer_powder_kg = reserved_kg, updated_at = now()
        where o.id = target_order and o.company_id = company;
    else
        if powder is not null
           and not exists (select 1 from public.powders p
                           where p.id = powder and p.company_id = company and not p.is_primer) then
            raise exception 'invalid_topcoat_powder' using errcode = '22023';
        end if;
        update public.orders o set reserved_powder_id = powder, reserved_powder_kg = reserved_kg, updated_at = now()
        where o.id = target_order and o.company_id = company;
    end if;
end
$$;

create or replace function public.set_order_powder_reservation(target_company_id uuid, target_order_id uuid,
                                                               target_powder_id uuid, target_reserved_kg numeric)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.set_order_layer_reservation(target_company_id, target_order_id, target_powder_id,
                                               target_reserved_kg, 'topcoat');
end
$$;

create or replace function public.set_order_primer_powder_reservation(target_company_id uuid, target_order_id uuid,
                                                                      target_powder_id uuid,
                                                                      target_reserved_kg numeric)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.set_order_layer_reservation(target_company_id, target_order_id, target_powder_id,
                                               target_reserved_kg, 'primer');
end
$$;

-- Entries of an old queue type whose arguments were never fixed: accepted without effect so that such queues drain.
create or replace function public.record_coating_run_reconciled(json)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.require_signed_in();
end
$$;
