-- The production centre's calls that the owner makes straight to the backend: who of the team may view or edit it.
-- Refusals carry the code word as the whole message.

-- The owner grants a member of the same company view (allow_read) or view and edit (allow_edit) of the production
-- centre; without allow_read the member's row goes and with it every access. The owner's own access is not a row.
create or replace function public.set_business_production_access(target_company uuid, target_user uuid,
                                                                  allow_read boolean, allow_edit boolean)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.require_signed_in();
    if target_company is null or not public.is_company_owner(target_company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    if target_user is null or not exists (
        select 1 from public.company_members m
        where m.company_id = target_company and m.user_id = target_user and m.role <> 'owner')
    then
        raise exception 'production_member_not_found' using errcode = '22023';
    end if;
    if not coalesce(allow_read, false) then
        delete from public.business_production_access a
        where a.company_id = target_company and a.user_id = target_user;
        return;
    end if;
    insert into public.business_production_access (company_id, user_id, can_edit)
    values (target_company, target_user, coalesce(allow_edit, false))
    on conflict (company_id, user_id) do update set can_edit = excluded.can_edit;
end
$$;

do $$
declare
    rpc text;
begin
    foreach rpc in array array['public.set_business_production_access(uuid, uuid, boolean, boolean)']
    loop
        execute format('revoke execute on function %s from public, anon', rpc);
        execute format('grant execute on function %s to authenticated, service_role', rpc);
    end loop;
end
$$;
