-- Installation appointments: one per own-production order, read by members who manage own production and written
-- only through save_installation_appointment, which checks the caller, the order and the details as the client's
-- editor does, refuses a stale revision with installation_conflict and applies a change sent again only once.
-- Refusals carry the code word as the whole message.

revoke insert, update, delete, truncate on public.installation_appointments from authenticated;

-- Whether the details hold what the client's editor lets through: customer and address given, the end after the
-- start by at most seven days, the texts within their lengths and a known status. The years are checked a day wider
-- than the client checks them in local time, so nothing the client accepted in any time zone is refused here.
create or replace function public.installation_details_valid(details jsonb)
returns boolean
language plpgsql stable
set search_path = public, pg_temp
as $$
declare
    starts timestamptz;
    ends timestamptz;
    key text;
begin
    if details is null or jsonb_typeof(details) <> 'object' then
        return false;
    end if;
    foreach key in array array['customerName', 'address', 'start', 'end', 'status'] loop
        if jsonb_typeof(details -> key) is distinct from 'string' then
            return false;
        end if;
    end loop;
    foreach key in array array['phone', 'crew', 'notes'] loop
        if coalesce(jsonb_typeof(details -> key), 'null') not in ('string', 'null') then
            return false;
        end if;
    end loop;
    if btrim(details ->> 'customerName') = '' or btrim(details ->> 'address') = '' then
        return false;
    end if;
    if char_length(details ->> 'customerName') > 200 or char_length(details ->> 'address') > 500
       or char_length(coalesce(details ->> 'phone', '')) > 60 or char_length(coalesce(details ->> 'crew', '')) > 200
       or char_length(coalesce(details ->> 'notes', '')) > 4000 then
        return false;
    end if;
    if details ->> 'status' not in ('planned', 'inProgress', 'done', 'cancelled') then
        return false;
    end if;
    begin
        starts := (details ->> 'start')::timestamptz;
        ends := (details ->> 'end')::timestamptz;
    exception when others then
        return false;
    end;
    return ends > starts
       and ends - starts <= interval '7 days'
       and starts >= timestamptz '1999-12-31 00:00:00+00'
       and ends < timestamptz '2101-01-02 00:00:00+00';
end
$$;

create or replace function public.save_installation_appointment(p_company uuid, p_order uuid, p_base_revision integer,
                                                                p_mutation text, p_details jsonb)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    stored public.installation_appointments;
    current_revision integer;
begin
    perform public.require_signed_in();
    if p_company is null
       or not public.has_company_permission(p_company, 'can_manage_internal_production')
       or not public.has_company_permission(p_company, 'can_edit_orders') then
        raise exception 'installation_access_denied' using errcode = '42501';
    end if;
    if p_order is null or not exists (select 1 from public.orders o
                                      where o.company_id = p_company and o.id = p_order and o.is_internal) then
        raise exception 'installation_order_invalid' using errcode = '22023';
    end if;
    if p_base_revision is null or p_base_revision < 0 or p_mutation is null or btrim(p_mutation) = ''
       or char_length(p_mutation) > 100 then
        raise exception 'installation_request_invalid' using errcode = '22023';
    end if;
    if not public.installation_details_valid(p_details) then
        raise exception 'installation_details_invalid' using errcode = '22023';
    end if;

    select * into stored from public.installation_appointments a
    where a.company_id = p_company and a.order_id = p_order
    for update;
    -- A change whose answer was lost comes again with the same mutation: it was applied, so it gets the row.
    if found and stored.last_mutation = p_mutation then
        return json_build_object('order_id', stored.order_id, 'revision', stored.revision, 'details', stored.details);
    end if;
    current_revision := case when found then stored.revision else 0 end;
    if current_revision <> p_base_revision then
        raise exception 'installation_conflict' using errcode = 'P0001';
    end if;

    if found then
        update public.installation_appointments a
        set revision = p_base_revision + 1, details = p_details, last_mutation = p_mutation
        where a.company_id = p_company and a.order_id = p_order
        returning * into stored;
    else
        insert into public.installation_appointments (company_id, order_id, revision, details, last_mutation)
        values (p_company, p_order, p_base_revision + 1, p_details, p_mutation)
        on conflict do nothing
        returning * into stored;
        -- Another device created the appointment meanwhile.
        if stored.order_id is null then
            raise exception 'installation_conflict' using errcode = 'P0001';
        end if;
    end if;
    return json_build_object('order_id', stored.order_id, 'revision', stored.revision, 'details', stored.details);
end
$$;

revoke execute on function public.installation_details_valid(jsonb) from public, anon, authenticated;
revoke execute on function public.save_installation_appointment(uuid, uuid, integer, text, jsonb) from public, anon;
grant execute on function public.save_installation_appointment(uuid, uuid, integer, text, jsonb)
    to authenticated, service_role;
