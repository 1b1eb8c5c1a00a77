-- The money of an order (what was paid, the payment state and deadline, the costs) is changed only by members who
-- may see prices, and the payment state of an order with an issued invoice only through its invoices, whoever
-- asks. Both order writers (patch_order and save_company_record) call the guard below before they write. The owner's
-- restore of a backup (save_company_record) puts back the saved row as it was and is not held by the invoices.

-- Refuses the change of an existing order's money that the caller may not make. A new order (no row yet) has no
-- money to protect. Called only from the order writers.
create or replace function public.guard_order_money_change(company uuid, target_order uuid, changes jsonb,
                                                           invoices_lock_payment boolean)
returns void
language plpgsql stable
set search_path = public, pg_temp
as $$
declare
    old_row public.orders;
    new_row public.orders;
    payment_changed boolean;
    costs_changed boolean;
begin
    select * into old_row from public.orders o where o.id = target_order and o.company_id = company;
    if not found then
        return;
    end if;
    new_row := jsonb_populate_record(old_row, changes);
    payment_changed := (new_row.amount_paid, new_row.payment_status, new_row.payment_due_at)
                       is distinct from (old_row.amount_paid, old_row.payment_status, old_row.payment_due_at);
    costs_changed := (new_row.powder_cost, new_row.labor_cost, new_row.other_cost)
                     is distinct from (old_row.powder_cost, old_row.labor_cost, old_row.other_cost);
    if (payment_changed or costs_changed) and not public.has_company_permission(company, 'can_view_prices') then
        raise exception 'order_money_access_denied' using errcode = '42501';
    end if;
    if invoices_lock_payment and payment_changed and exists (select 1 from public.sales_invoices i
                                   where i.company_id = company and i.order_id = target_order
                                     and i.state = 'issued') then
        raise exception 'order_invoiced_payment_locked' using errcode = '42501';
    end if;
end
$$;
revoke execute on function public.guard_order_money_change(uuid, uuid, jsonb, boolean) from public, anon, authenticated;

