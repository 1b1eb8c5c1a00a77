-- Only well-formed templates are stored: the client's reader refuses a bad template row and with it the whole
-- refresh, so a bad row written by any client would lock every device of the company out of its data.

create or replace function public.order_template_is_valid(template_name text, configuration jsonb)
returns boolean
language plpgsql immutable
set search_path = pg_catalog, pg_temp
as $$
declare
    item jsonb;
    wheels boolean;
    painting text;
begin
    if template_name is null or btrim(template_name) = '' or char_length(template_name) > 120 then
        return false;
    end if;
    if jsonb_typeof(configuration) <> 'object' or jsonb_typeof(configuration -> 'items') <> 'array' then
        return false;
    end if;
    if exists (select 1 from unnest(array['wheels', 'stripping', 'cnc', 'sandblasting', 'preparation', 'primer',
                                          'topcoat', 'clearcoat']) k
               where jsonb_typeof(configuration -> k) is distinct from 'boolean')
       or exists (select 1 from unnest(array['painting_mode', 'primer_mode', 'clearcoat_mode', 'sandblasting_mode',
                                             'preparation_mode']) k
                  where jsonb_typeof(configuration -> k) is distinct from 'string')
       or jsonb_typeof(configuration -> 'due_days') is distinct from 'number' then
        return false;
    end if;
    if (configuration ->> 'due_days')::numeric <> trunc((configuration ->> 'due_days')::numeric)
       or (configuration ->> 'due_days')::numeric not between 0 and 365 then
        return false;
    end if;
    if jsonb_array_length(configuration -> 'items') not between 1 and 50 then
        return false;
    end if;

    wheels := (configuration ->> 'wheels')::boolean;
    painting := configuration ->> 'painting_mode';
    for item in select * from jsonb_array_elements(configuration -> 'items') loop
        if jsonb_typeof(item) <> 'object'
           or jsonb_typeof(item -> 'name') is distinct from 'string'
           or jsonb_typeof(item -> 'quantity') is distinct from 'number'
           or jsonb_typeof(item -> 'area_m2') is distinct from 'number' then
            return false;
        end if;
        if btrim(item ->> 'name') = '' or char_length(item ->> 'name') > 200
           or trunc((item ->> 'quantity')::numeric) not between 1 and 100000
           or (item ->> 'area_m2')::numeric not between 0 and 1000000
           or (wheels and (item ->> 'area_m2')::numeric <> 0) then
            return false;
        end if;
    end loop;

    if not wheels and (not (configuration ->> 'topcoat')::boolean
                       or (configuration ->> 'stripping')::boolean or (configuration ->> 'cnc')::boolean) then
        return false;
    end if;
    if (not wheels and painting not in ('m2', 'item')) or (wheels and painting not in ('item', 'set')) then
        return false;
    end if;
    return configuration ->> 'primer_mode' in ('m2', 'item')
       and configuration ->> 'clearcoat_mode' in ('m2', 'item')
       and configuration ->> 'sandblasting_mode' in ('m2', 'hour')
       and configuration ->> 'preparation_mode' in ('m2', 'hour');
end
$$;

alter table public.order_templates
    add constraint order_templates_valid check (public.order_template_is_valid(name, configuration));
