-- Own production: an internal order has no customer, price or payment, so its payment state is "not_applicable"
-- whichever client created it. The intake function leaves payment to the table's default, which fits customer
-- orders only.

create or replace function public.internal_order_payment_not_applicable()
returns trigger
language plpgsql
set search_path = public, pg_temp
as $$
begin
    if new.is_internal then
        new.payment_status := 'not_applicable';
    end if;
    return new;
end
$$;

create trigger orders_internal_payment_not_applicable
    before insert on public.orders
    for each row execute function public.internal_order_payment_not_applicable();
