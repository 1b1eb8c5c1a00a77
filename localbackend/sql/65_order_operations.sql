-- Painting completion and the release check of an order.
--
-- Refusals carry the code word as the whole message (painting), or the Polish text the device shows as it comes
-- (release check, which has no codes of its own).

-- Marks the order painted and books its paint out of stock, once per operation id and once per order. The use per
-- layer is the company's norm for the order (pieces × kg per wheel for a wheel order, area × kg per m² otherwise) in
-- whole grams; a card serving two layers gives both amounts. An order that already has a coating run only gets its
-- stage back.
create or replace function public.complete_order_painting(operation_id uuid, target_company_id uuid,
                                                          target_order_id uuid)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    target public.orders;
    company public.companies;
    total_area numeric;
    total_quantity bigint;
    area_incomplete boolean;
    needs_paint boolean;
    layer_use numeric := 0;
    layer record;
    card public.powders;
    demand jsonb := '{}'::jsonb;
    need numeric;
    total_kg numeric := 0;
    cost numeric := 0;
begin
    target := public.require_order_writer(target_company_id, target_order_id);
    if operation_id is null then
        raise exception 'invalid_operation_id' using errcode = '22023';
    end if;
    if exists (select 1 from public.coating_runs r where r.operation_id = complete_order_painting.operation_id) then
        return;
    end if;
    if exists (select 1 from public.coating_runs r
               where r.order_id = target_order_id and r.company_id = target_company_id) then
        update public.orders o set status = 'painted', collected_at = null, updated_at = now()
        where o.id = target_order_id;
        if target.status is distinct from 'painted' then
            perform public.add_order_history(target_company_id, target_order_id, 'status_changed',
                                             target.status || ' → painted',
                                             jsonb_build_object('from', target.status, 'to', 'painted'));
        end if;
        return;
    end if;

    select coalesce(sum(i.area_m2), 0), coalesce(sum(i.quantity), 0), count(*) = 0 or bool_or(i.area_m2 <= 0)
    into total_area, total_quantity, area_incomplete
    from public.order_items i where i.order_id = target_order_id and i.company_id = target_company_id;
    area_incomplete := area_incomplete or total_area <= 0;
    if not target.is_wheel_renovation and area_incomplete then
        raise exception 'order_area_incomplete' using errcode = 'P0001';
    end if;

    select * into company from public.companies c where c.id = target_company_id;
    needs_paint := target.requires_topcoat or target.requires_primer or target.requires_clearcoat;
    if needs_paint then
        if target.is_wheel_renovation then
            layer_use := round(total_quantity * company.powder_kg_per_wheel, 3);
        else
            layer_use := round(total_area * company.powder_kg_per_m2, 3);
        end if;
        if layer_use <= 0 then
            raise exception 'invalid_powder_norm' using errcode = '22023';
        end if;
    end if;

    -- The layers in the order the device books them, each with the code its shortage is reported by.
    for layer in
        select * from (values
            (1, target.requires_topcoat, target.reserved_powder_id, 'topcoat', 'order_powder_not_assigned',
             'not_enough_powder'),
            (2, target.requires_primer, target.primer_powder_id, 'primer', 'primer_powder_not_assigned',
             'not_enough_primer'),
            (3, target.requires_clearcoat, target.clearcoat_powder_id, 'clearcoat', 'clearcoat_powder_not_assigned',
             'not_enough_clearcoat')) as l(position, required, powder_id, kind, missing_code, shortage_code)
        order by position
    loop
        continue when not layer.required;
        if layer.powder_id is null then
            raise exception '%', layer.missing_code using errcode = 'P0001';
        end if;
        select * into card from public.powders p
        where p.id = layer.powder_id and p.company_id = target_company_id
        for update;
        if not found then
            raise exception '%', layer.missing_code using errcode = 'P0001';
        end if;
        if layer.kind = 'clearcoat' and (card.category <> 'clearcoat' or card.is_primer) then
            raise exception 'invalid_clearcoat_powder' using errcode = 'P0001';
        end if;
        if layer.kind = 'primer' and not card.is_primer then
            raise exception 'primer_powder_not_assigned' using errcode = 'P0001';
        end if;
        need := coalesce((demand ->> card.id::text)::numeric, 0) + layer_use;
        if card.quantity_kg + 0.000001 < need then
            raise exception '%', layer.shortage_code using errcode = 'P0001';
        end if;
        demand := demand || jsonb_build_object(card.id::text, need);
        cost := cost + layer_use * card.unit_cost;
    end loop;

    for layer in select key::uuid as powder_id, value::numeric as kg from jsonb_each_text(demand) loop
        update public.powders p
        set quantity_kg = (round(p.quantity_kg * 1000) - round(layer.kg * 1000)) / 1000, updated_at = now()
        where p.id = layer.powder_id;
        insert into public.inventory_movements (company_id, powder_id, movement_type, quantity_delta_kg, note,
                                                operation_id)
        values (target_company_id, layer.powder_id, 'usage', -layer.kg, 'Zlecenie ' || target.order_number,
                complete_order_painting.operation_id);
        total_kg := total_kg + layer.kg;
    end loop;

    insert into public.coating_runs (company_id, order_id, area_m2, powder_used_kg, operation_id)
    values (target_company_id, target_order_id, total_area, total_kg, complete_order_painting.operation_id);

    -- The paint's cost is the server's own figure, booked for any member who may complete the painting.
    perform public.allow_order_money_change('server');
    update public.orders o
    set status = 'painted', collected_at = null, powder_cost = round(cost, 2), energy_cost = 0, labor_cost = 0,
        reserved_powder_kg = 0, primer_powder_kg = 0, clearcoat_powder_kg = 0, updated_at = now()
    where o.id = target_order_id;
    perform public.allow_order_money_change('');
    if target.status is distinct from 'painted' then
        perform public.add_order_history(target_company_id, target_order_id, 'status_changed',
                                         target.status || ' → painted',
                                         jsonb_build_object('from', target.status, 'to', 'painted'));
    end if;
end
$$;

-- The company's release rules for one order; success means the order may be handed over.
create or replace function public.check_order_release(target_company_id uuid, target_order_id uuid)
returns void
language plpgsql security definer stable
set search_path = public, pg_temp
as $$
declare
    target public.orders;
    rules public.order_release_settings;
    workspace public.order_workspace;
begin
    perform public.require_company_permission(target_company_id, 'can_edit_orders');
    select * into target from public.orders o where o.id = target_order_id and o.company_id = target_company_id;
    if not found then
        raise exception 'order_not_found' using errcode = 'P0001';
    end if;
    if target.is_internal and not public.has_company_permission(target_company_id, 'can_manage_internal_production')
    then
        raise exception 'internal_production_access_denied' using errcode = '42501';
    end if;
    select * into rules from public.order_release_settings s where s.company_id = target_company_id;
    if not found then
        return;
    end if;
    if rules.require_quality then
        select * into workspace from public.order_workspace w
        where w.company_id = target_company_id and w.order_id = target_order_id;
        if not found or not (workspace.color_ok and workspace.quantity_ok and workspace.packing_ok) then
            raise exception 'Zatwierdź kolor, kompletność i pakowanie przed wydaniem.' using errcode = 'P0001';
        end if;
    end if;
    if rules.require_measurement and jsonb_array_length(target.coating_measurements) = 0 then
        raise exception 'Dodaj pomiar grubości powłoki przed wydaniem.' using errcode = 'P0001';
    end if;
    if rules.require_photo
       and not exists (select 1 from public.order_photos p
                       where p.order_id = target_order_id and p.company_id = target_company_id
                         and p.photo_type = 'completed') then
        raise exception 'Dodaj zdjęcie zlecenia po malowaniu przed wydaniem.' using errcode = 'P0001';
    end if;
end
$$;

do $$
declare
    rpc text;
begin
    foreach rpc in array array['public.complete_order_painting(uuid, uuid, uuid)',
                               'public.check_order_release(uuid, uuid)']
    loop
        execute format('revoke execute on function %s from public, anon', rpc);
        execute format('grant execute on function %s to authenticated, service_role', rpc);
    end loop;
end
$$;
