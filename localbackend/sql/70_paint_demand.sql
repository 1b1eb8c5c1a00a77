-- The paint demand report: the company's orders that still need paint, with the paints, norms and supplier names to
-- count them by. The device computes the demand from this answer with the rules of its own report, so the orders
-- listed are exactly those the device counts: accepted, without a painting run, and own production only for
-- members who may see it. Every order listed is counted.
--
-- An order's item summary, quantity, area and colours are those the device derives from the order's items when it
-- reads the order's row (see Order.cpp): the first item's name, or "<first name> i <n−1> więcej", or "Elementy"
-- without items; the sums of quantity and area; the distinct colours in item order, joined by ", ".
--
-- Paints come in the device's camelCase form without their sample pictures: the report never shows them, and at up
-- to 64 KiB each they would make the answer of a large stock a hundred megabytes or more.

create or replace function public.company_paint_demand(target_company_id uuid)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    company public.companies;
    sees_own_production boolean;
    answer json;
begin
    perform public.require_company_permission(target_company_id, 'can_manage_inventory');
    select * into company from public.companies c where c.id = target_company_id;
    sees_own_production := public.has_company_permission(target_company_id, 'can_manage_internal_production');

    select json_build_object(
        'company_id', company.id,
        'at', now(),
        'kg_per_m2', company.powder_kg_per_m2,
        'kg_per_wheel', company.powder_kg_per_wheel,
        'suppliers', coalesce((
            select json_object_agg(s.id, s.name order by s.id)
            from public.paint_suppliers s
            where s.company_id = target_company_id), '{}'::json),
        'powders', coalesce((
            select json_agg(json_build_object(
                       'id', p.id, 'name', p.product_name, 'ralColor', p.ral_color, 'finish', p.finish,
                       'quantityKg', p.quantity_kg, 'minimumKg', p.minimum_kg, 'unitCost', p.unit_cost,
                       'isPrimer', p.is_primer, 'category', p.category, 'supplierId', p.supplier_id)
                   order by p.ral_color, p.id)
            from public.powders p
            where p.company_id = target_company_id), '[]'::json),
        'orders', coalesce((
            select json_agg(json_build_object(
                       'id', o.id,
                       'number', o.order_number,
                       'item', case when i.item_count >= 2 then i.first_name || ' i ' || (i.item_count - 1) || ' więcej'
                                    when i.item_count = 1 then i.first_name
                                    else 'Elementy' end,
                       'quantity', i.quantity,
                       'area', i.area,
                       'ral', i.ral,
                       'due', o.due_at,
                       'internal', o.is_internal,
                       'wheels', o.is_wheel_renovation,
                       'primer', o.requires_primer,
                       'topcoat', o.requires_topcoat,
                       'clearcoat', o.requires_clearcoat,
                       'area_incomplete', i.area_incomplete,
                       'primer_id', o.primer_powder_id,
                       'topcoat_id', o.reserved_powder_id,
                       'clearcoat_id', o.clearcoat_powder_id)
                   order by o.received_at desc, o.order_number desc, o.id)
            from public.orders o
            cross join lateral (
                select count(*)::int as item_count,
                       coalesce(sum(x.quantity), 0) as quantity,
                       coalesce(sum(x.area_m2), 0) as area,
                       coalesce(bool_or(x.area_m2 <= 0), false) as area_incomplete,
                       min(x.name) filter (where x.position = 1) as first_name,
                       coalesce(string_agg(x.ral_color, ', ' order by x.position)
                                    filter (where x.first_of_colour and x.ral_color <> ''), '') as ral
                from (
                    select it.name, it.quantity, it.area_m2, it.ral_color,
                           row_number() over (order by it.created_at, it.ctid) as position,
                           row_number() over (partition by it.ral_color order by it.created_at, it.ctid) = 1
                               as first_of_colour
                    from public.order_items it
                    where it.order_id = o.id
                ) x
            ) i
            where o.company_id = target_company_id
              and o.status = 'accepted'
              and (sees_own_production or not o.is_internal)
              and not exists (select 1 from public.coating_runs r
                              where r.company_id = target_company_id and r.order_id = o.id)), '[]'::json)
    ) into answer;
    return answer;
end
$$;

revoke execute on function public.company_paint_demand(uuid) from public, anon;
grant execute on function public.company_paint_demand(uuid) to authenticated, service_role;
