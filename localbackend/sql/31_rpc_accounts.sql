-- The member's own account.

-- A request to delete the caller's account. The account stays active; the request is handled by people, and it is
-- listed among the caller's support requests, where its status shows. A request still open is not filed twice.
create or replace function public.request_account_deletion()
returns void
language plpgsql volatile security definer
set search_path = public, pg_temp
as $$
declare
    me uuid := auth.uid();
begin
    if me is null then
        raise exception 'not_authenticated' using errcode = '42501';
    end if;
    if exists (select 1 from public.support_requests r
               where r.user_id = me and r.request_type = 'account_deletion' and r.status = 'Nowe') then
        return;
    end if;
    insert into public.support_requests (user_id, company_id, request_type, subject, message, contact_email)
    values (me,
            (select m.company_id from public.company_members m where m.user_id = me
             order by m.created_at limit 1),
            'account_deletion',
            'Usunięcie konta',
            'Proszę o usunięcie mojego konta i danych z nim związanych.',
            coalesce((select u.email from auth.users u where u.id = me), ''));
end
$$;

revoke execute on function public.request_account_deletion() from public;
grant execute on function public.request_account_deletion() to authenticated, service_role;
