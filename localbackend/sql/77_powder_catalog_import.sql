-- The powder catalogue import: one card per call, written only when the card's id is new. The device derives the
-- ids from the row's texts, so a file imported again, or an interrupted import resumed, finds its cards here and
-- writes nothing twice.

-- A name as the device compares supplier names: lower case, trimmed, Polish letters by their base letters, each run
-- of white space (no-break spaces too) as one space.
create or replace function public.powder_import_name(name text)
returns text
language sql immutable
set search_path = public, pg_temp
as $$
    select regexp_replace(
               regexp_replace(translate(lower(coalesce(name, '')), 'ąćęłńóśźż', 'acelnoszz'),
                              '^[\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]+|'
                              '[\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]+$', '', 'g'),
               '[\s\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]+', ' ', 'g')
$$;

create or replace function public.import_powder_catalog_row(target_company_id uuid, paint_data jsonb,
                                                            supplier_name text)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    card_id uuid;
    given_supplier uuid;
    existing public.powders;
    card public.powders;
    supplier public.paint_suppliers;
    wanted text := public.powder_import_name(supplier_name);
    matches integer;
begin
    -- Opening stock and purchase prices: both rights, or the owner.
    perform public.require_company_permission(target_company_id, 'can_manage_inventory');
    perform public.require_company_permission(target_company_id, 'can_view_prices');
    if paint_data is null or jsonb_typeof(paint_data) <> 'object'
       or nullif(paint_data ->> 'company_id', '')::uuid is distinct from target_company_id then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
    card_id := nullif(paint_data ->> 'id', '')::uuid;
    given_supplier := nullif(paint_data ->> 'supplier_id', '')::uuid;
    if card_id is null or btrim(coalesce(paint_data ->> 'product_name', '')) = ''
       or coalesce((paint_data ->> 'quantity_kg')::numeric, -1) < 0
       or coalesce((paint_data ->> 'minimum_kg')::numeric, 0) < 0
       or coalesce((paint_data ->> 'unit_cost')::numeric, 0) < 0 then
        raise exception 'invalid_powder_import' using errcode = '22023';
    end if;

    -- One import step of a company at a time, so two devices cannot both pass the limit or both make a supplier.
    perform pg_advisory_xact_lock(hashtext('powder_catalog_import:' || target_company_id::text));

    select * into existing from public.powders p where p.id = card_id;
    if found then
        if existing.company_id <> target_company_id then
            raise exception 'company_access_denied' using errcode = '42501';
        end if;
        select * into supplier from public.paint_suppliers s
        where s.id = existing.supplier_id and s.company_id = target_company_id;
        return json_build_object('powder', row_to_json(existing),
                                 'supplier', case when supplier.id is null then null else row_to_json(supplier) end,
                                 'inserted', false);
    end if;

    if (select count(*) from public.powders p where p.company_id = target_company_id) >= 1000 then
        raise exception 'inventory_import_limit_1000' using errcode = 'P0001';
    end if;

    if wanted <> '' then
        select count(*) into matches from public.paint_suppliers s
        where s.company_id = target_company_id and public.powder_import_name(s.name) = wanted;
        if matches > 1 then
            raise exception 'ambiguous_supplier_name' using errcode = 'P0001';
        elsif matches = 1 then
            select * into supplier from public.paint_suppliers s
            where s.company_id = target_company_id and public.powder_import_name(s.name) = wanted;
        else
            insert into public.paint_suppliers (id, company_id, name)
            values (coalesce(given_supplier, gen_random_uuid()), target_company_id, btrim(supplier_name))
            returning * into supplier;
        end if;
        given_supplier := supplier.id;
    end if;

    insert into public.powders (id, company_id, product_name, ral_color, finish, quantity_kg, minimum_kg, unit_cost,
                                is_primer, category, supplier_id, sample_image_base64)
    values (card_id, target_company_id, btrim(paint_data ->> 'product_name'),
            coalesce(paint_data ->> 'ral_color', ''), coalesce(paint_data ->> 'finish', ''),
            (paint_data ->> 'quantity_kg')::numeric, coalesce((paint_data ->> 'minimum_kg')::numeric, 0),
            coalesce((paint_data ->> 'unit_cost')::numeric, 0), coalesce((paint_data ->> 'is_primer')::boolean, false),
            coalesce(nullif(paint_data ->> 'category', ''), 'powder'), given_supplier,
            coalesce(paint_data ->> 'sample_image_base64', ''))
    returning * into card;
    return json_build_object('powder', row_to_json(card),
                             'supplier', case when supplier.id is null then null else row_to_json(supplier) end,
                             'inserted', true);
end
$$;

revoke execute on function public.powder_import_name(text) from public, anon, authenticated;
revoke execute on function public.import_powder_catalog_row(uuid, jsonb, text) from public, anon;
grant execute on function public.import_powder_catalog_row(uuid, jsonb, text) to authenticated, service_role;
