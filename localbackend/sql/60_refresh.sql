-- What the device's full refresh reads through RPC rather than straight from the tables: customers, powders, and
-- the orders with their items nested, so one request brings a whole order back.
--
-- Members read all three (workers need customer names and paints on their orders). Prices and internal orders are
-- not masked here: the device hides them on screen by the member's rights.
--
-- Row order:
--   * customers by name and powders by ral_color (the device sorts them again itself);
--   * orders newest received first; orders received in the same moment by number, then id, so the answer is stable;
--   * an order's items in the order they were written. Items of one write share created_at; within it the physical
--     order of the rows is the order of the insert, which is the order the device listed them in.
--
-- Items are found through their order alone (their foreign key makes the order's company theirs), so the only plan
-- is one index probe per order: a plan that does not hinge on statistics, which freshly loaded tables do not have.

create or replace function public.read_company_records(target_company_id uuid, resource text)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    rows json;
begin
    if auth.uid() is null then
        raise exception 'not_authenticated' using errcode = '42501';
    end if;
    if target_company_id is null or not public.is_company_member(target_company_id) then
        raise exception 'company_access_denied' using errcode = '42501';
    end if;

    if resource = 'customers' then
        select json_agg(row_to_json(c) order by c.name, c.id) into rows
        from public.customers c
        where c.company_id = target_company_id;
    elsif resource = 'powders' then
        select json_agg(row_to_json(p) order by p.ral_color, p.id) into rows
        from public.powders p
        where p.company_id = target_company_id;
    elsif resource = 'orders' then
        select json_agg(row_to_json(r) order by r.received_at desc, r.order_number desc, r.id) into rows
        from (
            select o.*, coalesce(i.items, '[]'::json) as order_items
            from public.orders o
            left join lateral (
                select json_agg(row_to_json(it) order by it.created_at, it.ctid) as items
                from public.order_items it
                where it.order_id = o.id
            ) i on true
            where o.company_id = target_company_id
        ) r;
    else
        raise exception 'unknown_resource' using errcode = '22023';
    end if;
    return coalesce(rows, '[]'::json);
end
$$;

revoke execute on function public.read_company_records(uuid, text) from public, anon;
grant execute on function public.read_company_records(uuid, text) to authenticated, service_role;
