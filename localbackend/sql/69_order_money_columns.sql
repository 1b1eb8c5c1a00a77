-- The money of an order (what was paid, the payment state and deadline, the costs) is guarded in the table itself,
-- so every path that writes orders is held alike: the order RPCs, a plain REST update or insert, an upsert. It is
-- changed only by members who may see prices, and the payment state of an order with an issued invoice by nobody
-- (its invoices settle it). An internal order has no payment at all.

-- Lets the rest of the current transaction change order money on the server's own account. Called only by server
-- functions, never through the API:
--   'server'  a computation of the server itself (painting completion books the paint's cost);
--   'restore' the owner's restore of a backup, which puts the saved row back as it was, invoices or not;
--   ''        ends the allowance.
create or replace function public.allow_order_money_change(scope text)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
begin
    perform set_config('tinctoria.order_money_change', coalesce(scope, ''), true);
end
$$;
revoke execute on function public.allow_order_money_change(text) from public, anon, authenticated;

-- Security definer: the invoices that lock a payment belong to the owner, and the member who is refused cannot see
-- them. The caller is still known through the request's claims.
create or replace function public.guard_order_money_columns()
returns trigger
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    allowance text := coalesce(current_setting('tinctoria.order_money_change', true), '');
    payment_changed boolean;
    costs_changed boolean;
begin
    if tg_op = 'INSERT' then
        -- A new order carries no money yet: anything but the table's defaults is a change.
        payment_changed := new.amount_paid <> 0 or new.payment_due_at is not null
                           or new.payment_status is distinct from
                              case when new.is_internal then 'not_applicable' else 'unpaid' end;
        costs_changed := (new.powder_cost, new.energy_cost, new.labor_cost, new.other_cost) <> (0, 0, 0, 0);
    else
        payment_changed := (new.amount_paid, new.payment_status, new.payment_due_at)
                           is distinct from (old.amount_paid, old.payment_status, old.payment_due_at);
        costs_changed := (new.powder_cost, new.energy_cost, new.labor_cost, new.other_cost)
                         is distinct from (old.powder_cost, old.energy_cost, old.labor_cost, old.other_cost);
    end if;
    -- Statements of the database's own (no signed-in caller) and the server's computations pass.
    if not (payment_changed or costs_changed) or allowance = 'server' or auth.uid() is null then
        return new;
    end if;
    if not public.has_company_permission(new.company_id, 'can_view_prices')
       or (tg_op = 'UPDATE' and not public.has_company_permission(old.company_id, 'can_view_prices')) then
        raise exception 'order_money_access_denied' using errcode = '42501';
    end if;
    if payment_changed and tg_op = 'UPDATE' and allowance <> 'restore'
       and exists (select 1 from public.sales_invoices i
                   where i.company_id = old.company_id and i.order_id = old.id and i.state = 'issued') then
        raise exception 'order_invoiced_payment_locked' using errcode = '42501';
    end if;
    return new;
end
$$;
revoke execute on function public.guard_order_money_columns() from public, anon, authenticated;

-- After the internal orders' payment state is settled (triggers fire in name order).
drop trigger if exists orders_money_guard on public.orders;
create trigger orders_money_guard
    before insert or update on public.orders
    for each row execute function public.guard_order_money_columns();

-- An internal order's payment state stays "not_applicable" whatever a write sends, on updates as on inserts.
drop trigger if exists orders_internal_payment_not_applicable on public.orders;
create trigger orders_internal_payment_not_applicable
    before insert or update on public.orders
    for each row execute function public.internal_order_payment_not_applicable();
