-- Who may do what: membership helpers used by the row-level security policies and the RPC functions,
-- plus the triggers that keep company membership sound.
--
-- The helpers are SECURITY DEFINER so that a policy on company_members can ask about company_members without
-- recursing into its own policy; each one only answers about the caller (auth.uid()).

create or replace function public.is_company_member(company uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select exists (
        select 1 from public.company_members m
        where m.company_id = company and m.user_id = auth.uid()
    )
$$;

-- The caller's role in the company ("owner", "manager", "worker"), or null when not a member.
create or replace function public.company_role(company uuid)
returns text
language sql stable security definer
set search_path = public, pg_temp
as $$
    select coalesce(m.role, 'worker')
    from public.company_members m
    where m.company_id = company and m.user_id = auth.uid()
$$;

create or replace function public.is_company_owner(company uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select coalesce(public.company_role(company) = 'owner', false)
$$;

-- The owner holds every permission; other members hold the flag of their row, a missing value taking the default
-- a new worker gets. Unknown flag names are refused rather than read as "no".
create or replace function public.has_company_permission(company uuid, flag text)
returns boolean
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    m public.company_members;
begin
    select * into m from public.company_members
    where company_id = company and user_id = auth.uid();
    if not found then
        return false;
    end if;
    if m.role = 'owner' then
        return true;
    end if;
    return case flag
        when 'can_view_statistics' then coalesce(m.can_view_statistics, false)
        when 'can_view_prices' then coalesce(m.can_view_prices, false)
        when 'can_manage_customers' then coalesce(m.can_manage_customers, true)
        when 'can_manage_inventory' then coalesce(m.can_manage_inventory, false)
        when 'can_edit_orders' then coalesce(m.can_edit_orders, true)
        when 'can_manage_internal_production' then coalesce(m.can_manage_internal_production, false)
        when 'can_manage_employees' then coalesce(m.can_manage_employees, false)
    end;
end
$$;

-- Writing an order's own rows needs order editing, and internal orders also need internal production.
create or replace function public.can_write_order(company uuid, target_order uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select public.has_company_permission(company, 'can_edit_orders')
       and coalesce((select not o.is_internal or public.has_company_permission(company, 'can_manage_internal_production')
                     from public.orders o
                     where o.id = target_order and o.company_id = company), true)
$$;

-- Whether the caller may hand out this role and these rights in the company: only staff roles, and nobody but the
-- owner may grant a right they do not hold themselves.
create or replace function public.can_grant_member_access(
    company uuid, new_role text,
    view_statistics boolean, view_prices boolean, manage_customers boolean, manage_inventory boolean,
    edit_orders boolean, manage_internal_production boolean, manage_employees boolean)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select new_role in ('worker', 'manager')
       and public.has_company_permission(company, 'can_manage_employees')
       and (not coalesce(view_statistics, false) or public.has_company_permission(company, 'can_view_statistics'))
       and (not coalesce(view_prices, false) or public.has_company_permission(company, 'can_view_prices'))
       and (not coalesce(manage_customers, false) or public.has_company_permission(company, 'can_manage_customers'))
       and (not coalesce(manage_inventory, false) or public.has_company_permission(company, 'can_manage_inventory'))
       and (not coalesce(edit_orders, false) or public.has_company_permission(company, 'can_edit_orders'))
       and (not coalesce(manage_internal_production, false)
            or public.has_company_permission(company, 'can_manage_internal_production'))
       and (not coalesce(manage_employees, false) or public.has_company_permission(company, 'can_manage_employees'))
$$;

-- A new company's creator becomes its owner. The client reads the new company only through its membership, so
-- the row must exist when the insert returns.
create or replace function public.add_company_owner_membership()
returns trigger
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    insert into public.company_members (
        company_id, user_id, role, display_name,
        can_view_statistics, can_view_prices, can_manage_customers, can_manage_inventory,
        can_edit_orders, can_manage_internal_production, can_manage_employees)
    values (
        new.id, new.owner_user_id, 'owner',
        coalesce((select nullif(btrim(u.raw_user_meta_data ->> 'display_name'), '')
                  from auth.users u where u.id = new.owner_user_id), ''),
        true, true, true, true, true, true, true);
    return new;
end
$$;

create trigger companies_add_owner_membership
    after insert on public.companies
    for each row execute function public.add_company_owner_membership();

-- Membership rows keep their identity: a row never moves to another company or person, and only a trusted
-- session (not a signed-in user through the API) may make or unmake an owner.
create or replace function public.guard_company_member_change()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if current_user <> 'authenticated' then
        return new;
    end if;
    if new.company_id <> old.company_id or new.user_id <> old.user_id then
        raise exception 'member_identity_immutable' using errcode = '42501';
    end if;
    if new.role = 'owner' or old.role = 'owner' then
        raise exception 'owner_membership_protected' using errcode = '42501';
    end if;
    if new.staff_login_code is distinct from old.staff_login_code then
        raise exception 'staff_login_code_immutable' using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger company_members_guard_change
    before update on public.company_members
    for each row execute function public.guard_company_member_change();

-- The owner of a company is fixed once the company exists.
create or replace function public.guard_company_change()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if current_user = 'authenticated' and (new.owner_user_id <> old.owner_user_id or new.id <> old.id) then
        raise exception 'company_owner_immutable' using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger companies_guard_change
    before update on public.companies
    for each row execute function public.guard_company_change();
