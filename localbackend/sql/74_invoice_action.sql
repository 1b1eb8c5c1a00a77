-- The invoice operations: every change of a sales document or of the invoice settings goes through invoice_action,
-- for the owner of the company only. An operation id is answered once per company: a resent operation (a journal
-- sent again after its answer was lost) gets the first answer back and changes nothing.
--
-- Documents are kept as the device wrote them (json, not jsonb: key order is data, and 12 stays apart from 12.0);
-- the columns order_id, state, number, kind and revision are derived from the document. Refusals the device shows
-- as they come are raised with code P0001 and a Polish message.

create table public.invoice_operations (
    company_id    uuid not null references public.companies (id) on delete cascade,
    operation_id  text not null,
    action_name   text not null,
    answer        json,
    created_at    timestamptz not null default now(),
    primary key (company_id, operation_id)
);
alter table public.invoice_operations enable row level security;
revoke all on public.invoice_operations from anon, authenticated;

-- Numbers are unique within a company; drafts carry none.
create unique index sales_invoices_company_number_key on public.sales_invoices (company_id, number)
    where number <> '';
create index sales_invoices_order_id_idx on public.sales_invoices (order_id) where order_id is not null;

-- The parts of a number "FV/0001/2026" or "FV/0001/10/2026": series, running number and period. A number of another
-- form (an imported one) has none and never takes part in numbering.
alter table public.sales_invoices
    add column number_series text generated always as
        ((regexp_match(number, '^(FV|PF|KOR|ZAL|ROZ)/([0-9]{1,18})/((?:[0-9]{2}/)?[0-9]{4})$'))[1]) stored,
    add column number_sequence bigint generated always as
        (((regexp_match(number, '^(FV|PF|KOR|ZAL|ROZ)/([0-9]{1,18})/((?:[0-9]{2}/)?[0-9]{4})$'))[2])::bigint) stored,
    add column number_period text generated always as
        ((regexp_match(number, '^(FV|PF|KOR|ZAL|ROZ)/([0-9]{1,18})/((?:[0-9]{2}/)?[0-9]{4})$'))[3]) stored;
create index sales_invoices_numbering_idx on public.sales_invoices
    (company_id, number_series, number_period, number_sequence desc) where number_series is not null;

-- Helpers (not callable by clients) ---------------------------------------------------------------------------------

-- The object with the changes' keys set: a key present keeps its place, a new one goes last. Values are copied as
-- their text, so nothing else in the document moves or changes its spelling.
create or replace function public.invoice_json_with(doc json, changes json)
returns json
language sql immutable
set search_path = public, pg_temp
as $$
    select coalesce(
        (select ('{' || string_agg(to_json(merged.key)::text || ':' || merged.value::text, ',' order by merged.place)
                 || '}')::json
         from (select d.key, coalesce(c.value, d.value) as value, d.place
               from json_each(doc) with ordinality as d(key, value, place)
               left join json_each(changes) as c(key, value) on c.key = d.key
               union all
               select c.key, c.value, 1000000000 + c.place
               from json_each(changes) with ordinality as c(key, value, place)
               where not exists (select 1 from json_each(doc) as d(key, value) where d.key = c.key)) merged),
        '{}'::json)
$$;

-- The list with one more element at its end, every element kept as written.
create or replace function public.invoice_json_append(list json, element json)
returns json
language sql immutable
set search_path = public, pg_temp
as $$
    select json_agg(e.value order by e.place)
    from (select l.value, l.place
          from json_array_elements(case when json_typeof(list) = 'array' then list else '[]'::json end)
               with ordinality as l(value, place)
          union all
          select element, 1000000000) e
$$;

-- A document id of the company's register: a UUID text, else a refusal.
create or replace function public.invoice_document_id(value text)
returns uuid
language plpgsql immutable
set search_path = public, pg_temp
as $$
begin
    if value is null or value !~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
        raise exception 'Nieprawidłowy identyfikator dokumentu.' using errcode = 'P0001';
    end if;
    return value::uuid;
end
$$;

-- A document sent for saving, issuing or importing must be a map of this company with a document id.
create or replace function public.invoice_require_document(company uuid, doc json)
returns uuid
language plpgsql stable
set search_path = public, pg_temp
as $$
begin
    if doc is null or json_typeof(doc) <> 'object' then
        raise exception 'Nieprawidłowy dokument.' using errcode = '22023';
    end if;
    if doc ->> 'companyId' is distinct from company::text then
        raise exception 'Dokument należy do innej lakierni.' using errcode = '42501';
    end if;
    return public.invoice_document_id(doc ->> 'id');
end
$$;

-- The order a document is made for: none for an empty "orderId", else an order of the same company.
create or replace function public.invoice_order_of(company uuid, order_text text)
returns uuid
language plpgsql stable
set search_path = public, pg_temp
as $$
declare
    found_id uuid;
begin
    if coalesce(order_text, '') = '' then
        return null;
    end if;
    if order_text ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' then
        select o.id into found_id from public.orders o where o.id = order_text::uuid and o.company_id = company;
    end if;
    if found_id is null then
        raise exception 'Nie znaleziono zlecenia tego dokumentu w lakierni.' using errcode = 'P0001';
    end if;
    return found_id;
end
$$;

-- A revision or amount written as a JSON integer, else null.
create or replace function public.invoice_whole_number(value json)
returns bigint
language sql immutable
set search_path = public, pg_temp
as $$
    select case when json_typeof(value) = 'number' and value::text ~ '^-?[0-9]{1,18}$' then value::text::bigint end
$$;

-- The settings' numbering checks, with the texts the device uses for the same checks.
create or replace function public.invoice_check_settings(settings json)
returns void
language plpgsql immutable
set search_path = public, pg_temp
as $$
declare
    series text;
    start_text text;
begin
    if settings is null or json_typeof(settings) <> 'object' then
        raise exception 'Nieprawidłowe ustawienia faktur.' using errcode = '22023';
    end if;
    if coalesce(settings ->> 'numberingMode', 'annual') not in ('annual', 'monthly') then
        raise exception 'Wybierz numerację roczną lub miesięczną.' using errcode = 'P0001';
    end if;
    foreach series in array array['FV', 'PF', 'KOR', 'ZAL', 'ROZ'] loop
        start_text := settings ->> ('numberStart' || series);
        continue when start_text is null;
        if start_text !~ '^[+-]?[0-9]{1,18}$' or start_text::bigint not between 1 and 999999999 then
            raise exception 'Numer początkowy musi wynosić od 1 do 999999999.' using errcode = 'P0001';
        end if;
    end loop;
end
$$;

create or replace function public.invoice_event(company uuid, document uuid, event_name text, document_number text)
returns void
language sql
set search_path = public, pg_temp
as $$
    insert into public.invoice_events (company_id, invoice_id, event, number)
    values (company, document, event_name, coalesce(document_number, ''))
$$;

-- Writes a document row with its derived columns. A row of another company under the same id is never touched.
create or replace function public.invoice_store_row(company uuid, document uuid, order_ref uuid, doc json)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
declare
    written integer;
begin
    insert into public.sales_invoices as s (id, company_id, order_id, state, number, kind, revision, payload,
                                            updated_at)
    values (document, company, order_ref, coalesce(doc ->> 'state', 'draft'), coalesce(doc ->> 'number', ''),
            coalesce(doc ->> 'kind', 'invoice'), coalesce(public.invoice_whole_number(doc -> 'revision'), 0), doc,
            clock_timestamp())
    on conflict (id) do update
        set order_id = excluded.order_id, state = excluded.state, number = excluded.number, kind = excluded.kind,
            revision = excluded.revision, payload = excluded.payload, updated_at = excluded.updated_at
        where s.company_id = excluded.company_id;
    get diagnostics written = row_count;
    if written <> 1 then
        raise exception 'Dokument należy do innej lakierni.' using errcode = '42501';
    end if;
end
$$;

-- The stored copy of a document that is about to change, locked; none for a new one. Refuses another company's
-- row, an issued one and a copy changed since the device read it.
create or replace function public.invoice_lock_draft(company uuid, document uuid, sent_revision bigint)
returns public.sales_invoices
language plpgsql
set search_path = public, pg_temp
as $$
declare
    stored public.sales_invoices;
begin
    select * into stored from public.sales_invoices s where s.id = document for update;
    if not found then
        return null;
    end if;
    if stored.company_id <> company then
        raise exception 'Dokument należy do innej lakierni.' using errcode = '42501';
    end if;
    if stored.state = 'issued' then
        raise exception 'Dokument jest wystawiony. Użyj korekty.' using errcode = 'P0001';
    end if;
    if sent_revision is distinct from stored.revision then
        raise exception 'Szkic zmieniono na innym urządzeniu. Odśwież dokument.' using errcode = 'P0001';
    end if;
    return stored;
end
$$;

-- The actions ---------------------------------------------------------------------------------------------------------

create or replace function public.invoice_save_draft(company uuid, doc json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
declare
    document uuid := public.invoice_require_document(company, doc);
    sent_revision bigint := coalesce(public.invoice_whole_number(doc -> 'revision'), 0);
    stored public.sales_invoices;
    order_ref uuid;
    saved json;
begin
    stored := public.invoice_lock_draft(company, document, sent_revision);
    order_ref := public.invoice_order_of(company, doc ->> 'orderId');
    saved := public.invoice_json_with(doc, json_build_object(
        'number', '', 'state', 'draft', 'revision', coalesce(stored.revision, greatest(sent_revision, 0)) + 1,
        'pendingSync', false));
    perform public.invoice_store_row(company, document, order_ref, saved);
    perform public.invoice_event(company, document, 'save', '');
    return saved;
end
$$;

-- The next number of the series in the period of the issue date: at least the series' start number, and after
-- every number of the series and period in use. One issue at a time per series and period, so two documents
-- issued at once get two numbers.
create or replace function public.invoice_next_number(company uuid, series text, issue_date date)
returns text
language plpgsql
set search_path = public, pg_temp
as $$
declare
    settings json;
    period text;
    start_text text;
    start_number bigint := 1;
    next_number bigint;
begin
    select s.payload into settings from public.invoice_settings s where s.company_id = company;
    period := case when coalesce(settings ->> 'numberingMode', 'annual') = 'monthly'
                   then to_char(issue_date, 'MM/YYYY') else to_char(issue_date, 'YYYY') end;
    start_text := settings ->> ('numberStart' || series);
    if start_text ~ '^[+-]?[0-9]{1,18}$' then
        start_number := greatest(start_text::bigint, 1);
    end if;
    perform pg_advisory_xact_lock(hashtextextended('invoice-number:' || company || ':' || series || ':' || period, 0));
    select coalesce(max(s.number_sequence), 0) + 1 into next_number
    from public.sales_invoices s
    where s.company_id = company and s.number_series = series and s.number_period = period;
    next_number := greatest(next_number, start_number);
    return series || '/' || lpad(next_number::text, greatest(4, length(next_number::text)), '0') || '/' || period;
end
$$;

create or replace function public.invoice_issue(company uuid, doc json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
declare
    document uuid := public.invoice_require_document(company, doc);
    sent_revision bigint := coalesce(public.invoice_whole_number(doc -> 'revision'), 0);
    stored public.sales_invoices;
    proforma public.sales_invoices;
    order_ref uuid;
    series text;
    issue_date date;
    issued_number text;
    payments json;
    carried json;
    paid numeric;
    opening_id text;
    issued json;
begin
    stored := public.invoice_lock_draft(company, document, sent_revision);
    order_ref := public.invoice_order_of(company, doc ->> 'orderId');
    series := case doc ->> 'kind' when 'invoice' then 'FV' when 'proforma' then 'PF' when 'correction' then 'KOR'
                                  when 'advance' then 'ZAL' when 'final' then 'ROZ' end;
    if series is null then
        raise exception 'Nieznany rodzaj dokumentu.' using errcode = 'P0001';
    end if;
    if coalesce(doc ->> 'issueDate', '') !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'
       or to_char(to_date(doc ->> 'issueDate', 'YYYY-MM-DD'), 'YYYY-MM-DD') <> doc ->> 'issueDate' then
        raise exception 'Sprawdź daty dokumentu.' using errcode = 'P0001';
    end if;
    issue_date := to_date(doc ->> 'issueDate', 'YYYY-MM-DD');
    payments := case when json_typeof(doc -> 'payments') = 'array' then doc -> 'payments' else '[]'::json end;

    -- A document made from a proforma settles it and takes over the money received on it.
    if coalesce(doc ->> 'proformaId', '') <> '' then
        select * into proforma from public.sales_invoices s
        where s.id = public.invoice_document_id(doc ->> 'proformaId') and s.company_id = company
          and s.kind = 'proforma' and s.state = 'issued'
        for update;
        if not found or coalesce(proforma.payload ->> 'convertedTo', '') not in ('', document::text) then
            raise exception 'Proforma została rozliczona lub nie istnieje.' using errcode = 'P0001';
        end if;
        for carried in select p.value from json_array_elements(
                           case when json_typeof(proforma.payload -> 'payments') = 'array'
                                then proforma.payload -> 'payments' else '[]'::json end) as p(value) loop
            if not exists (select 1 from json_array_elements(payments) as e(value)
                           where e.value ->> 'id' = carried ->> 'id') then
                payments := public.invoice_json_append(payments, carried);
            end if;
        end loop;
    end if;

    issued_number := public.invoice_next_number(company, series, issue_date);

    -- What the customer paid on the order before any document enters once, on the first document issued for it.
    if order_ref is not null and series <> 'KOR' then
        opening_id := 'opening-' || order_ref;
        select o.amount_paid into paid from public.orders o where o.id = order_ref;
        if paid > 0
           and not exists (select 1 from json_array_elements(payments) as e(value) where e.value ->> 'id' = opening_id)
           and not exists (select 1 from public.sales_invoices s,
                                json_array_elements(case when json_typeof(s.payload -> 'payments') = 'array'
                                                         then s.payload -> 'payments' else '[]'::json end) as e(value)
                           where s.company_id = company and s.order_id = order_ref and s.state = 'issued'
                             and e.value ->> 'id' = opening_id) then
            payments := public.invoice_json_append(payments, json_build_object(
                'id', opening_id, 'amount', round(paid * 100)::bigint, 'date', doc ->> 'issueDate',
                'note', 'Wpłata zapisana w zleceniu przed wystawieniem dokumentu', 'type', 'opening'));
        end if;
    end if;

    issued := public.invoice_json_with(doc, json_build_object(
        'number', issued_number, 'state', 'issued', 'payments', payments,
        'revision', coalesce(stored.revision, greatest(sent_revision, 0)) + 1, 'pendingSync', false));
    if proforma.id is not null then
        issued := public.invoice_json_with(issued, json_build_object('proformaNumber', proforma.number));
        perform public.invoice_store_row(company, proforma.id, proforma.order_id, public.invoice_json_with(
            proforma.payload, json_build_object('convertedTo', document::text, 'convertedNumber', issued_number,
                                                'revision', proforma.revision + 1)));
    end if;
    perform public.invoice_store_row(company, document, order_ref, issued);
    perform public.invoice_event(company, document, 'issue', issued_number);
    return issued;
end
$$;

-- The payment state of an order as the device derives it: paid once the gross value is covered, overdue when
-- nothing is paid after the deadline's day, unpaid when nothing is paid, partial otherwise.
create or replace function public.invoice_order_payment_status(amount_paid numeric, revenue_gross numeric,
                                                               payment_due_at date)
returns text
language sql stable
set search_path = public, pg_temp
as $$
    select case
        when round(revenue_gross * 100) > 0 and round(amount_paid * 100) >= round(revenue_gross * 100) then 'paid'
        when round(amount_paid * 100) = 0 then
            case when payment_due_at is not null and payment_due_at < current_date then 'overdue' else 'unpaid' end
        else 'partial' end
$$;

-- A payment on a document counts on its order; on a document for several orders ("extras"."orders") it is split
-- in proportion to their gross values, the grosze left by the division going to the largest remainders.
create or replace function public.invoice_count_payment_on_orders(company uuid, doc json, order_ref uuid,
                                                                  amount bigint)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
declare
    bundle boolean := case when json_typeof(doc -> 'extras' -> 'orders') = 'array'
                           then json_array_length(doc -> 'extras' -> 'orders') > 0 else false end;
    magnitude numeric := abs(amount);
    direction numeric := sign(amount::numeric);
    share record;
    updated public.orders;
begin
    -- The order's payment is settled by its invoices: the money guard lets this statement pass on the server's own
    -- account, and only until the orders are written.
    perform public.allow_order_money_change('server');
    for share in
        with targets as (
            select e.place, (e.value ->> 'id')::uuid as order_id,
                   case when json_typeof(e.value -> 'gross') = 'number'
                        then greatest((e.value ->> 'gross')::numeric, 0) else 0 end as weight
            from json_array_elements(case when bundle then doc -> 'extras' -> 'orders' else '[]'::json end)
                 with ordinality as e(value, place)
            where e.value ->> 'id' ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'
            union all
            select 1, order_ref, 1 where not bundle and order_ref is not null),
        weighed as (
            -- Orders without a positive gross value share alike.
            select t.place, t.order_id,
                   case when (select sum(a.weight) from targets a) > 0 then t.weight else 1 end as weight
            from targets t),
        based as (
            select w.place, w.order_id, trunc(magnitude * w.weight / total.weight_sum) as base,
                   mod(magnitude * w.weight, total.weight_sum) as remainder
            from weighed w, (select sum(x.weight) as weight_sum from weighed x) total),
        ranked as (
            select b.*, row_number() over (order by b.remainder desc, b.place) as rank from based b)
        select r.place, r.order_id,
               r.base + case when r.rank <= magnitude - (select sum(y.base) from based y) then 1 else 0 end as amount
        from ranked r
        order by r.place
    loop
        update public.orders o
        set amount_paid = round(o.amount_paid + direction * share.amount / 100, 2),
            payment_status = case when o.is_internal then o.payment_status
                                  else public.invoice_order_payment_status(
                                      o.amount_paid + direction * share.amount / 100, o.revenue_gross,
                                      o.payment_due_at) end,
            updated_at = now()
        where o.id = share.order_id and o.company_id = company
        returning o.* into updated;
        if found then
            perform public.add_order_history(company, updated.id, 'payment_changed', updated.payment_status,
                                             jsonb_build_object('amount_paid', updated.amount_paid,
                                                                'payment_status', updated.payment_status,
                                                                'payment_due_at', updated.payment_due_at));
        end if;
    end loop;
    perform public.allow_order_money_change('');
end
$$;

create or replace function public.invoice_record_payment(company uuid, operation_id text, payment json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
declare
    document uuid := public.invoice_document_id(payment ->> 'id');
    stored public.sales_invoices;
    amount bigint := public.invoice_whole_number(payment -> 'amount');
    entry json;
    extra record;
begin
    select * into stored from public.sales_invoices s where s.id = document and s.company_id = company for update;
    if not found then
        raise exception 'Nie znaleziono dokumentu w rejestrze.' using errcode = 'P0001';
    end if;
    if stored.state <> 'issued' then
        raise exception 'Rozliczenie można zapisać tylko na wystawionym dokumencie.' using errcode = 'P0001';
    end if;
    if amount is null or amount = 0 then
        raise exception 'Podaj kwotę rozliczenia w groszach.' using errcode = 'P0001';
    end if;
    if coalesce(payment ->> 'date', '') !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'
       or to_char(to_date(payment ->> 'date', 'YYYY-MM-DD'), 'YYYY-MM-DD') <> payment ->> 'date' then
        raise exception 'Sprawdź datę rozliczenia.' using errcode = 'P0001';
    end if;
    -- The entry's id is the operation's, so a bank import or a repeated dialog can recognise its own entry.
    entry := json_build_object('id', operation_id, 'amount', amount, 'date', payment ->> 'date',
                               'note', coalesce(payment ->> 'note', ''));
    for extra in select p.key, p.value from json_each(payment) as p(key, value)
                 where p.key not in ('id', 'amount', 'date', 'note') loop
        entry := public.invoice_json_with(entry, json_build_object(extra.key, extra.value));
    end loop;
    perform public.invoice_store_row(company, document, stored.order_id, public.invoice_json_with(
        stored.payload, json_build_object('payments', public.invoice_json_append(stored.payload -> 'payments', entry),
                                          'revision', stored.revision + 1)));
    perform public.invoice_event(company, document, 'payment', stored.number);
    perform public.invoice_count_payment_on_orders(company, stored.payload, stored.order_id, amount);
    return '{}'::json;
end
$$;

create or replace function public.invoice_save_settings(company uuid, settings json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
begin
    perform public.invoice_check_settings(settings);
    insert into public.invoice_settings as s (company_id, payload, updated_at)
    values (company, settings, now())
    on conflict (company_id) do update set payload = excluded.payload, updated_at = excluded.updated_at;
    return settings;
end
$$;

create or replace function public.invoice_delete_draft(company uuid, request json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
declare
    document uuid := public.invoice_document_id(request ->> 'id');
    sent_revision bigint := coalesce(public.invoice_whole_number(request -> 'revision'), 0);
    stored public.sales_invoices;
begin
    select * into stored from public.sales_invoices s where s.id = document and s.company_id = company for update;
    if not found then
        return '{}'::json;
    end if;
    if stored.state = 'issued' then
        raise exception 'Wystawionego dokumentu nie można usunąć. Użyj korekty.' using errcode = 'P0001';
    end if;
    -- Revision 0: the device holds no copy of the draft and deletes whatever the register has.
    if sent_revision <> 0 and sent_revision <> stored.revision then
        raise exception 'Szkic zmieniono na innym urządzeniu. Odśwież dokument.' using errcode = 'P0001';
    end if;
    delete from public.sales_invoices s where s.id = document;
    perform public.invoice_event(company, document, 'delete', '');
    return '{}'::json;
end
$$;

create or replace function public.invoice_import(company uuid, doc json)
returns json
language plpgsql
set search_path = public, pg_temp
as $$
declare
    document uuid := public.invoice_require_document(company, doc);
    order_ref uuid;
    imported json;
begin
    if doc ->> 'state' is distinct from 'issued' or coalesce(doc ->> 'number', '') = '' then
        raise exception 'Przenieść można tylko wystawiony dokument z numerem.' using errcode = 'P0001';
    end if;
    if exists (select 1 from public.sales_invoices s where s.id = document) then
        raise exception 'Dokument o tym identyfikatorze jest już w rejestrze.' using errcode = 'P0001';
    end if;
    -- A copy comes from outside: the document's kind, day and lines are checked here as an issue checks them.
    if coalesce(doc ->> 'kind', '') not in ('invoice', 'proforma', 'correction', 'advance', 'final') then
        raise exception 'Nieznany rodzaj dokumentu.' using errcode = 'P0001';
    end if;
    if coalesce(doc ->> 'issueDate', '') !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'
       or to_char(to_date(doc ->> 'issueDate', 'YYYY-MM-DD'), 'YYYY-MM-DD') <> doc ->> 'issueDate' then
        raise exception 'Sprawdź daty dokumentu.' using errcode = 'P0001';
    end if;
    if json_typeof(doc -> 'lines') is distinct from 'array' or json_array_length(doc -> 'lines') = 0 then
        raise exception 'Sprawdź nazwy, ilości, ceny i VAT pozycji.' using errcode = 'P0001';
    end if;
    order_ref := public.invoice_order_of(company, doc ->> 'orderId');
    imported := public.invoice_json_with(doc, json_build_object('revision', 1, 'pendingSync', false));
    -- A number in use refuses the import through the unique number index (23505).
    perform public.invoice_store_row(company, document, order_ref, imported);
    perform public.invoice_event(company, document, 'import', doc ->> 'number');
    return '{}'::json;
end
$$;

-- The RPC functions --------------------------------------------------------------------------------------------------

create or replace function public.invoice_require_owner(company uuid)
returns void
language plpgsql stable
set search_path = public, pg_temp
as $$
begin
    if auth.uid() is null or company is null or not public.is_company_owner(company) then
        raise exception 'Tylko właściciel lakierni ma dostęp do faktur.' using errcode = '42501';
    end if;
end
$$;

create or replace function public.invoice_action(company uuid, operation text, action text, data json)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    inserted integer;
    answered json;
begin
    perform public.invoice_require_owner(company);
    if coalesce(operation, '') = '' or length(operation) > 200 then
        raise exception 'Brak identyfikatora operacji.' using errcode = '22023';
    end if;
    if data is null or json_typeof(data) <> 'object' then
        raise exception 'Nieprawidłowe dane operacji.' using errcode = '22023';
    end if;
    -- A resent operation waits here for the first one to end, then gets its answer.
    insert into public.invoice_operations (company_id, operation_id, action_name)
    values (company, operation, coalesce(action, ''))
    on conflict do nothing;
    get diagnostics inserted = row_count;
    if inserted = 0 then
        select o.answer into answered
        from public.invoice_operations o where o.company_id = company and o.operation_id = operation;
        return coalesce(answered, '{}'::json);
    end if;
    answered := case action
        when 'save' then public.invoice_save_draft(company, data)
        when 'issue' then public.invoice_issue(company, data)
        when 'payment' then public.invoice_record_payment(company, operation, data)
        when 'settings' then public.invoice_save_settings(company, data)
        when 'delete' then public.invoice_delete_draft(company, data)
        when 'import' then public.invoice_import(company, data)
    end;
    if answered is null then
        raise exception 'Nieznana operacja faktur.' using errcode = '22023';
    end if;
    update public.invoice_operations o set answer = answered
    where o.company_id = company and o.operation_id = operation;
    return answered;
end
$$;

-- Kept for the device's journal, which may hold such an operation; no change of a document is made through it yet.
create or replace function public.invoice_amend_before_ksef(company uuid, operation text, data json)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.invoice_require_owner(company);
    return '{}'::json;
end
$$;

create or replace function public.invoice_tools_capabilities(company uuid)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    perform public.invoice_require_owner(company);
    return json_build_object('orderBundles', true);
end
$$;

do $$
declare
    helper text;
begin
    foreach helper in array array[
        'invoice_json_with(json, json)', 'invoice_json_append(json, json)', 'invoice_document_id(text)',
        'invoice_require_document(uuid, json)', 'invoice_order_of(uuid, text)', 'invoice_whole_number(json)',
        'invoice_check_settings(json)', 'invoice_event(uuid, uuid, text, text)',
        'invoice_store_row(uuid, uuid, uuid, json)', 'invoice_lock_draft(uuid, uuid, bigint)',
        'invoice_save_draft(uuid, json)', 'invoice_next_number(uuid, text, date)', 'invoice_issue(uuid, json)',
        'invoice_order_payment_status(numeric, numeric, date)',
        'invoice_count_payment_on_orders(uuid, json, uuid, bigint)', 'invoice_record_payment(uuid, text, json)',
        'invoice_save_settings(uuid, json)', 'invoice_delete_draft(uuid, json)', 'invoice_import(uuid, json)',
        'invoice_require_owner(uuid)']
    loop
        execute format('revoke execute on function public.%s from public, anon, authenticated', helper);
    end loop;
end
$$;
