-- The stand-in's KSeF archive: e-invoices filed with the national system, found by the buyer's tax number among
-- its received invoices. Only the server's own code reaches it (the ksef-production function and the test control
-- endpoint): the schema is granted to no request role, so neither REST nor RPC can read or write it.

create schema ksef;
revoke all on schema ksef from public;

create table ksef.documents (
    ksef_number           text primary key,
    -- The local company that sent it; null for documents put here directly (other issuers, tests, the demo).
    seller_company_id     uuid references public.companies (id) on delete set null,
    -- The sales document it was sent from, when a company of this backend sent it.
    invoice_id            text,
    seller_nip            text not null,
    buyer_nip             text not null,
    invoice_number        text not null,
    issue_date            date not null,
    seller_name           text not null,
    net_amount            text not null,
    vat_amount            text not null,
    gross_amount          text not null,
    currency              text not null,
    xml                   text not null,
    permanent_storage_at  timestamptz not null default now()
);
create index documents_buyer_issue_idx on ksef.documents (buyer_nip, issue_date, ksef_number);
create index documents_buyer_storage_idx on ksef.documents (buyer_nip, permanent_storage_at, ksef_number);

-- The tax number a company receives invoices under, as the client takes it: the invoice settings' "sellerNip"
-- when it is not blank, else the company's tax_id, in both cases with everything but the digits removed.
create function ksef.company_nip(p_company uuid)
returns text
language sql stable
set search_path = public, pg_temp
as $$
    select regexp_replace(
        coalesce(nullif(btrim(s.payload ->> 'sellerNip'), ''), c.tax_id), '[^0-9]', '', 'g')
    from public.companies c
    left join public.invoice_settings s on s.company_id = c.id
    where c.id = p_company
$$;
