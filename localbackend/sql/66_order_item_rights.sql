-- Deleting an order's element needs the same rights as writing one. Under the older policy a member without them
-- matched no row, so the request "succeeded" without deleting anything and the device dropped the element until
-- the next refresh brought it back. Members now see the row to delete and are refused outright, which the device
-- reports and keeps the element.

drop policy if exists order_items_delete on public.order_items;
create policy order_items_delete on public.order_items for delete to authenticated
    using (public.is_company_member(company_id));

create or replace function public.guard_order_item_delete()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    -- Trusted sessions (the database owner, SECURITY DEFINER functions such as delete_order's cascade) pass.
    if current_user = 'authenticated' and not public.can_write_order(old.company_id, old.order_id) then
        raise exception 'order_item_write_denied' using errcode = '42501';
    end if;
    return old;
end
$$;

drop trigger if exists order_items_guard_delete on public.order_items;
create trigger order_items_guard_delete
    before delete on public.order_items
    for each row execute function public.guard_order_item_delete();
