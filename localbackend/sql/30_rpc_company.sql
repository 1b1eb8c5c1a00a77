-- RPC functions around the company and its people. Each answers only for the caller (auth.uid()) and refuses with
-- the code word as the whole message.

-- The company's staff as the team tools show it: the owner first, then the others in the order they joined.
create or replace function public.list_company_members_for_management(target_company_id uuid)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null then
        raise exception 'not_authenticated' using errcode = '42501';
    end if;
    if not public.has_company_permission(target_company_id, 'can_manage_employees') then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;
    return coalesce((
        select json_agg(json_build_object(
                   'user_id', m.user_id,
                   'role', m.role,
                   'display_name', m.display_name,
                   'staff_login_code', m.staff_login_code,
                   'can_view_statistics', m.can_view_statistics,
                   'can_view_prices', m.can_view_prices,
                   'can_manage_customers', m.can_manage_customers,
                   'can_manage_inventory', m.can_manage_inventory,
                   'can_edit_orders', m.can_edit_orders,
                   'can_manage_internal_production', m.can_manage_internal_production,
                   'can_manage_employees', m.can_manage_employees)
               order by (m.role = 'owner') desc, m.created_at, m.user_id)
        from public.company_members m
        where m.company_id = target_company_id), '[]'::json);
end
$$;

-- The companies the caller serves as accountant through a grant in force. Every full refresh asks, so it answers
-- an empty list for everybody else.
create or replace function public.invoice_accountant_companies()
returns json
language sql stable security definer
set search_path = public, pg_temp
as $$
    select coalesce(json_agg(json_build_object(
                        'company', g.company_id,
                        'name', c.name,
                        'validUntil', to_char(g.valid_until, 'YYYY-MM-DD'))
                    order by c.name, g.company_id), '[]'::json)
    from public.invoice_accountant_grants g
    join public.companies c on c.id = g.company_id
    where auth.uid() is not null
      and g.revoked_at is null
      and g.valid_until >= current_date
      and (g.grantee_user_id = auth.uid()
           or (g.grantee_user_id is null
               and lower(g.email) = (select lower(u.email) from auth.users u where u.id = auth.uid())))
$$;

revoke execute on function public.list_company_members_for_management(uuid) from public;
revoke execute on function public.invoice_accountant_companies() from public;
grant execute on function public.list_company_members_for_management(uuid) to authenticated, service_role;
grant execute on function public.invoice_accountant_companies() to authenticated, service_role;
