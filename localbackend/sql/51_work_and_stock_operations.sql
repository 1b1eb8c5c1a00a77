-- RPC functions behind the queued work-organisation and stock writes: order assignment, the order's workspace, coating
-- measurements, stock adjustments and powder purchases. Like the ones before them they are replayed after a lost
-- answer, so each keeps its result when the same request arrives twice.

-- Assignment --------------------------------------------------------------------------------------------------------

-- Hands the order to a member (or takes it back with a null assignee). The device says whom it believed assigned;
-- when somebody else changed it meanwhile the change is refused. A request whose wanted state is already in place
-- (a resend after a lost answer) answers that state.
create or replace function public.assign_company_order(target_company_id uuid, target_order_id uuid,
                                                       assignee_user_id uuid, expected_assignee_user_id uuid)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    target public.orders;
    current_assignee uuid;
    assignee public.company_members;
    saved public.order_assignments;
begin
    perform public.require_company_permission(target_company_id, 'can_manage_employees');
    select * into target from public.orders o
    where o.id = target_order_id and o.company_id = target_company_id
    for update;
    if not found then
        raise exception 'order_not_found' using errcode = 'P0001';
    end if;
    if target.is_internal
       and not public.has_company_permission(target_company_id, 'can_manage_internal_production') then
        raise exception 'internal_production_access_denied' using errcode = '42501';
    end if;

    select a.assigned_user_id into current_assignee from public.order_assignments a
    where a.company_id = target_company_id and a.order_id = target_order_id;
    if current_assignee is not distinct from assignee_user_id then
        if assignee_user_id is null then
            return null;
        end if;
        select * into saved from public.order_assignments a
        where a.company_id = target_company_id and a.order_id = target_order_id;
        return json_build_object('order_id', saved.order_id, 'assigned_user_id', saved.assigned_user_id,
                                 'assigned_name', saved.assigned_name, 'assigned_at', saved.assigned_at);
    end if;
    if current_assignee is distinct from expected_assignee_user_id then
        raise exception 'assignment_changed' using errcode = 'P0001';
    end if;

    if assignee_user_id is null then
        delete from public.order_assignments a
        where a.company_id = target_company_id and a.order_id = target_order_id;
        return null;
    end if;

    select * into assignee from public.company_members m
    where m.company_id = target_company_id and m.user_id = assignee_user_id;
    if not found then
        raise exception 'assignee_not_in_company' using errcode = 'P0001';
    end if;
    if target.is_internal and assignee.role <> 'owner' and not coalesce(assignee.can_manage_internal_production, false)
    then
        raise exception 'assignee_internal_forbidden' using errcode = 'P0001';
    end if;

    insert into public.order_assignments as a (company_id, order_id, assigned_user_id, assigned_name, assigned_at)
    values (target_company_id, target_order_id, assignee_user_id,
            coalesce(nullif(btrim(assignee.display_name), ''),
                     case when assignee.role = 'owner' then 'Właściciel' else 'Pracownik bez nazwy' end),
            now())
    on conflict (company_id, order_id) do update
        set assigned_user_id = excluded.assigned_user_id,
            assigned_name = excluded.assigned_name,
            assigned_at = excluded.assigned_at
    returning * into saved;
    return json_build_object('order_id', saved.order_id, 'assigned_user_id', saved.assigned_user_id,
                             'assigned_name', saved.assigned_name, 'assigned_at', saved.assigned_at);
end
$$;

-- Work organisation -------------------------------------------------------------------------------------------------

create or replace function public.order_workspace_json(company uuid, target_order uuid)
returns json
language sql stable
set search_path = public, pg_temp
as $$
    select row_to_json(w) from public.order_workspace w where w.company_id = company and w.order_id = target_order
$$;

-- Saves the shop-floor state of an order against the revision the device last saw. The owner changes any order;
-- other members need order editing (and internal production for internal orders), and without staff management
-- only the orders assigned to them.
create or replace function public.save_order_workspace(target_company_id uuid, target_order_id uuid,
                                                       operation_id uuid, expected_revision integer, changes jsonb)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    target public.orders;
    ws public.order_workspace;
    refused text;
    new_status text;
begin
    perform public.require_signed_in();
    select * into target from public.orders o
    where o.id = target_order_id and o.company_id = target_company_id;
    if not found
       or not public.is_company_member(target_company_id)
       or (not public.is_company_owner(target_company_id)
           and (not public.has_company_permission(target_company_id, 'can_edit_orders')
                or (target.is_internal
                    and not public.has_company_permission(target_company_id, 'can_manage_internal_production'))
                or (not public.has_company_permission(target_company_id, 'can_manage_employees')
                    and not exists (select 1 from public.order_assignments a
                                    where a.company_id = target_company_id and a.order_id = target_order_id
                                      and a.assigned_user_id = auth.uid())))) then
        raise exception 'workspace_access_denied' using errcode = 'P0001';
    end if;
    if operation_id is null or expected_revision is null or jsonb_typeof(changes) is distinct from 'object' then
        raise exception 'invalid_workspace_change' using errcode = '22023';
    end if;

    if exists (select 1 from public.applied_operations p where p.operation_id = save_order_workspace.operation_id)
    then
        return public.order_workspace_json(target_company_id, target_order_id);
    end if;

    select k into refused from jsonb_object_keys(changes) k
    where k not in ('work_status', 'hold_reason', 'location', 'color_ok', 'quantity_ok', 'packing_ok', 'quality_note')
    limit 1;
    if refused is not null
       or exists (select 1 from jsonb_each(changes) e
                  where (e.key in ('color_ok', 'quantity_ok', 'packing_ok') and jsonb_typeof(e.value) <> 'boolean')
                     or (e.key not in ('color_ok', 'quantity_ok', 'packing_ok')
                         and jsonb_typeof(e.value) <> 'string')) then
        raise exception 'invalid_workspace_change' using errcode = '22023';
    end if;

    select * into ws from public.order_workspace w
    where w.company_id = target_company_id and w.order_id = target_order_id
    for update;
    if not found then
        ws.company_id := target_company_id;
        ws.order_id := target_order_id;
        ws.work_status := 'pending';
        ws.hold_reason := '';
        ws.location := '';
        ws.color_ok := false;
        ws.quantity_ok := false;
        ws.packing_ok := false;
        ws.quality_note := '';
        ws.revision := 0;
    end if;
    if ws.revision <> expected_revision then
        raise exception 'workspace_changed' using errcode = 'P0001';
    end if;

    new_status := coalesce(changes ->> 'work_status', ws.work_status);
    if new_status not in ('pending', 'running', 'hold', 'done') then
        raise exception 'invalid_workspace_change' using errcode = '22023';
    end if;
    if new_status <> ws.work_status and target.status <> 'accepted' then
        raise exception 'work_order_not_active' using errcode = 'P0001';
    end if;
    ws.work_status := new_status;
    ws.hold_reason := btrim(coalesce(changes ->> 'hold_reason', ws.hold_reason));
    ws.location := btrim(coalesce(changes ->> 'location', ws.location));
    ws.quality_note := btrim(coalesce(changes ->> 'quality_note', ws.quality_note));
    ws.color_ok := coalesce((changes ->> 'color_ok')::boolean, ws.color_ok);
    ws.quantity_ok := coalesce((changes ->> 'quantity_ok')::boolean, ws.quantity_ok);
    ws.packing_ok := coalesce((changes ->> 'packing_ok')::boolean, ws.packing_ok);
    if ws.work_status <> 'hold' then
        ws.hold_reason := '';
    elsif ws.hold_reason = '' then
        raise exception 'hold_reason_required' using errcode = '22023';
    end if;
    if char_length(ws.location) > 120 or char_length(ws.hold_reason) > 300 or char_length(ws.quality_note) > 1000 then
        raise exception 'invalid_workspace_change' using errcode = '22023';
    end if;

    insert into public.order_workspace as w (company_id, order_id, work_status, hold_reason, location, color_ok,
                                             quantity_ok, packing_ok, quality_note, revision, updated_name,
                                             updated_at)
    values (target_company_id, target_order_id, ws.work_status, ws.hold_reason, ws.location, ws.color_ok,
            ws.quantity_ok, ws.packing_ok, ws.quality_note, ws.revision + 1,
            public.caller_display_name(target_company_id), now())
    on conflict (company_id, order_id) do update
        set work_status = excluded.work_status, hold_reason = excluded.hold_reason, location = excluded.location,
            color_ok = excluded.color_ok, quantity_ok = excluded.quantity_ok, packing_ok = excluded.packing_ok,
            quality_note = excluded.quality_note, revision = excluded.revision,
            updated_name = excluded.updated_name, updated_at = excluded.updated_at;
    insert into public.applied_operations (operation_id, company_id, function_name)
    values (save_order_workspace.operation_id, target_company_id, 'save_order_workspace');
    return public.order_workspace_json(target_company_id, target_order_id);
end
$$;

-- Coating measurements ----------------------------------------------------------------------------------------------

-- Whether a measurement map is one the device can read back: a bad stored measurement would make the whole order
-- unreadable there.
create or replace function public.coating_measurement_is_valid(m jsonb)
returns boolean
language plpgsql immutable
set search_path = pg_catalog, pg_temp
as $$
declare
    point jsonb;
begin
    -- A missing member makes a test unknown (null), which is as much a refusal as a false one: a map without an id
    -- or points used to pass.
    if coalesce(jsonb_typeof(m) <> 'object'
       or jsonb_typeof(m -> 'id') <> 'string' or btrim(m ->> 'id') = ''
       or jsonb_typeof(m -> 'measuredAt') <> 'string'
       or jsonb_typeof(m -> 'inspector') <> 'string' or btrim(m ->> 'inspector') = ''
       or char_length(m ->> 'inspector') > 200
       or coalesce(jsonb_typeof(m -> 'device'), 'null') not in ('string', 'null')
       or char_length(coalesce(m ->> 'device', '')) > 200
       or coalesce(jsonb_typeof(m -> 'notes'), 'null') not in ('string', 'null')
       or char_length(coalesce(m ->> 'notes', '')) > 2000
       or coalesce(jsonb_typeof(m -> 'minimum'), 'null') not in ('number', 'null')
       or coalesce(jsonb_typeof(m -> 'maximum'), 'null') not in ('number', 'null')
       or coalesce((m ->> 'minimum')::numeric, 0) not between -1e308 and 1e308
       or coalesce((m ->> 'maximum')::numeric, 0) not between -1e308 and 1e308
       or jsonb_typeof(m -> 'points') <> 'array'
       or jsonb_array_length(m -> 'points') not between 1 and 50, true) then
        return false;
    end if;
    if (m ->> 'minimum') is not null and (m ->> 'maximum') is not null
       and (m ->> 'minimum')::numeric > (m ->> 'maximum')::numeric then
        return false;
    end if;
    perform (m ->> 'measuredAt')::timestamptz;
    for point in select * from jsonb_array_elements(m -> 'points') loop
        if coalesce(jsonb_typeof(point) <> 'object'
           or jsonb_typeof(point -> 'place') <> 'string' or char_length(point ->> 'place') > 200
           or jsonb_typeof(point -> 'microns') <> 'number'
           or (point ->> 'microns')::numeric not between 0 and 100000, true) then
            return false;
        end if;
    end loop;
    return true;
exception when others then
    return false;
end
$$;

create or replace function public.append_order_coating_measurement(target_company_id uuid, target_order_id uuid,
                                                                   measurement jsonb)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    target public.orders;
begin
    target := public.require_order_writer(target_company_id, target_order_id);
    if not public.coating_measurement_is_valid(measurement) then
        raise exception 'invalid_coating_measurement' using errcode = '22023';
    end if;
    if exists (select 1 from jsonb_array_elements(target.coating_measurements) e
               where e ->> 'id' = measurement ->> 'id') then
        return;
    end if;
    if jsonb_array_length(target.coating_measurements) >= 100 then
        raise exception 'coating_measurement_limit' using errcode = '23514';
    end if;
    update public.orders o
    set coating_measurements = o.coating_measurements || jsonb_build_array(measurement), updated_at = now()
    where o.id = target_order_id and o.company_id = target_company_id;
end
$$;

-- Stock -------------------------------------------------------------------------------------------------------------

-- One stock movement per operation id: the stock changes by the delta and the movement is written, once.
create or replace function public.adjust_powder_stock_once(operation_id uuid, target_company_id uuid,
                                                           target_powder_id uuid, delta_kg numeric,
                                                           movement_kind text, movement_note text)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    card public.powders;
begin
    perform public.require_company_permission(target_company_id, 'can_manage_inventory');
    if operation_id is null or delta_kg is null or delta_kg = 0 or delta_kg = 'NaN'::numeric
       or movement_kind is null or movement_kind not in ('delivery', 'return', 'correction', 'loss')
       or (movement_kind in ('delivery', 'return') and delta_kg < 0)
       or (movement_kind = 'loss' and delta_kg > 0) then
        raise exception 'invalid_stock_movement' using errcode = '22023';
    end if;
    if exists (select 1 from public.inventory_movements m
               where m.operation_id = adjust_powder_stock_once.operation_id) then
        return;
    end if;
    select * into card from public.powders p
    where p.id = target_powder_id and p.company_id = target_company_id
    for update;
    if not found then
        raise exception 'powder_not_found' using errcode = 'P0001';
    end if;
    if card.quantity_kg + delta_kg < 0 then
        raise exception 'not_enough_stock' using errcode = '23514';
    end if;
    update public.powders p set quantity_kg = p.quantity_kg + delta_kg, updated_at = now()
    where p.id = target_powder_id;
    insert into public.inventory_movements (company_id, powder_id, movement_type, quantity_delta_kg, note,
                                            operation_id)
    values (target_company_id, target_powder_id, movement_kind, delta_kg, movement_note,
            adjust_powder_stock_once.operation_id);
end
$$;

-- A delivery with its price: the stock grows and the unit cost becomes the weighted average, once per operation id.
create or replace function public.record_powder_purchase(operation_id uuid, target_company_id uuid,
                                                         target_powder_id uuid, delivered_quantity_kg numeric,
                                                         purchase_unit_cost numeric, supplier_name text,
                                                         invoice_number text, source_filename text)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    card public.powders;
    new_quantity numeric;
    note text;
begin
    perform public.require_company_permission(target_company_id, 'can_manage_inventory');
    if operation_id is null or delivered_quantity_kg is null or delivered_quantity_kg <= 0
       or delivered_quantity_kg = 'NaN'::numeric
       or purchase_unit_cost is null or purchase_unit_cost < 0 or purchase_unit_cost = 'NaN'::numeric then
        raise exception 'invalid_powder_purchase' using errcode = '22023';
    end if;
    if exists (select 1 from public.inventory_movements m
               where m.operation_id = record_powder_purchase.operation_id) then
        return;
    end if;
    select * into card from public.powders p
    where p.id = target_powder_id and p.company_id = target_company_id
    for update;
    if not found then
        raise exception 'powder_not_found' using errcode = 'P0001';
    end if;
    new_quantity := card.quantity_kg + delivered_quantity_kg;
    update public.powders p
    set quantity_kg = new_quantity,
        unit_cost = case when new_quantity = 0 then purchase_unit_cost
                         else (card.quantity_kg * card.unit_cost + delivered_quantity_kg * purchase_unit_cost)
                              / new_quantity end,
        updated_at = now()
    where p.id = target_powder_id;
    note := concat_ws(' · ', nullif(btrim(coalesce(supplier_name, '')), ''),
                      nullif(btrim(coalesce(invoice_number, '')), ''),
                      nullif(btrim(coalesce(source_filename, '')), ''));
    insert into public.inventory_movements (company_id, powder_id, movement_type, quantity_delta_kg, note,
                                            operation_id)
    values (target_company_id, target_powder_id, 'delivery', delivered_quantity_kg, nullif(note, ''),
            record_powder_purchase.operation_id);
end
$$;

-- Who may call what ---------------------------------------------------------------------------------------------------

do $$
declare
    helper text;
    rpc text;
begin
    -- Helpers serve the functions above (which run as their owner) and are not part of the API.
    foreach helper in array array[
        'public.require_signed_in()', 'public.require_company_permission(uuid, text)',
        'public.require_order_writer(uuid, uuid)', 'public.caller_display_name(uuid)',
        'public.record_columns(text, jsonb, text[])', 'public.powder_fits_layer(uuid, uuid, text)',
        'public.add_order_history(uuid, uuid, text, text, jsonb)', 'public.order_intake_columns()',
        'public.order_patch_columns()', 'public.set_order_layer_reservation(uuid, uuid, uuid, numeric, text)',
        'public.order_workspace_json(uuid, uuid)', 'public.coating_measurement_is_valid(jsonb)']
    loop
        execute format('revoke execute on function %s from public, anon, authenticated', helper);
    end loop;
    foreach rpc in array array[
        'public.save_company_record(text, jsonb)', 'public.create_order_intake(jsonb)',
        'public.patch_order(uuid, uuid, jsonb)', 'public.delete_order(uuid, uuid)',
        'public.set_order_powder_reservation(uuid, uuid, uuid, numeric)',
        'public.set_order_primer_powder_reservation(uuid, uuid, uuid, numeric)',
        'public.record_coating_run_reconciled(json)',
        'public.assign_company_order(uuid, uuid, uuid, uuid)',
        'public.save_order_workspace(uuid, uuid, uuid, integer, jsonb)',
        'public.append_order_coating_measurement(uuid, uuid, jsonb)',
        'public.adjust_powder_stock_once(uuid, uuid, uuid, numeric, text, text)',
        'public.record_powder_purchase(uuid, uuid, uuid, numeric, numeric, text, text, text)']
    loop
        execute format('revoke execute on function %s from public, anon', rpc);
        execute format('grant execute on function %s to authenticated, service_role', rpc);
    end loop;
end
$$;
