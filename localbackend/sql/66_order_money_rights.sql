-- The money of an order (what was paid, the payment state and deadline, the costs) is changed only by members who
-- may see prices, and the payment state of an order with an issued invoice only through its invoices, whoever
-- asks. Both order writers below check this before they write; they are otherwise the same as before. The owner's
-- restore of a backup (save_company_record) puts back the saved row as it was and is not held by the invoices.

-- Refuses the change of an existing order's money that the caller may not make. A new order (no row yet) has no
-- money to protect. Called only from the functions below.
create or replace function public.guard_order_money_change(company uuid, target_order uuid, changes jsonb,
                                                           invoices_lock_payment boolean)
returns void
language plpgsql stable
set search_path = public, pg_temp
as $$
declare
    old_row public.orders;
    new_row public.orders;
    payment_changed boolean;
    costs_changed boolean;
begin
    select * into old_row from public.orders o where o.id = target_order and o.company_id = company;
    if not found then
        return;
    end if;
    new_row := jsonb_populate_record(old_row, changes);
    payment_changed := (new_row.amount_paid, new_row.payment_status, new_row.payment_due_at)
                       is distinct from (old_row.amount_paid, old_row.payment_status, old_row.payment_due_at);
    costs_changed := (new_row.powder_cost, new_row.labor_cost, new_row.other_cost)
                     is distinct from (old_row.powder_cost, old_row.labor_cost, old_row.other_cost);
    if (payment_changed or costs_changed) and not public.has_company_permission(company, 'can_view_prices') then
        raise exception 'order_money_access_denied' using errcode = '42501';
    end if;
    if invoices_lock_payment and payment_changed and exists (select 1 from public.sales_invoices i
                                   where i.company_id = company and i.order_id = target_order
                                     and i.state = 'issued') then
        raise exception 'order_invoiced_payment_locked' using errcode = '42501';
    end if;
end
$$;
revoke execute on function public.guard_order_money_change(uuid, uuid, jsonb, boolean) from public, anon, authenticated;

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

    if resource = 'orders' then
        perform public.guard_order_money_change(company, record_id, record_data, false);
    end if;

    cols := public.record_columns(resource, record_data);
    select string_agg(format('%1$s = excluded.%1$s', c), ', ') into updates
    from unnest(cols) c where c <> 'id';
    execute format('insert into public.%1$I as t (%2$s) select %2$s from jsonb_populate_record(null::public.%1$I, $1) '
                   'on conflict (id) do update set %3$s where t.company_id = $2',
                   resource, array_to_string(cols, ', '), coalesce(updates, 'id = excluded.id'))
        using record_data, company;
    get diagnostics written = row_count;
    if written <> 1 then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
end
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

    perform public.guard_order_money_change(target_company_id, target_order_id, changes, true);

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
