-- The stand-in's KSeF states of the sales documents that companies of this backend send, one row per document;
-- sending a document fills it, so it is empty until then and every issued document reads "not_sent". Like the
-- archive, it lies in the schema no request role is granted: only the server's own code reaches it.

create table ksef.invoice_states (
    company_id     uuid not null references public.companies (id) on delete cascade,
    invoice_id     uuid not null references public.sales_invoices (id) on delete cascade,
    state          text not null default 'not_sent',
    ksef_number    text,
    detail         text,
    -- The last refresh from KSeF failed: the state may be stale, and resending stays locked.
    refresh_error  boolean not null default false,
    updated_at     timestamptz not null default now(),
    primary key (company_id, invoice_id)
);

-- A document's status object as the client reads it; the KSeF number and detail only when known.
create function ksef.status_object(s ksef.invoice_states)
returns json
language sql immutable
as $$
    select json_strip_nulls(json_build_object(
        'invoiceId', s.invoice_id::text,
        'state', s.state,
        'ksefNumber', s.ksef_number,
        'detail', s.detail,
        'refreshError', s.refresh_error))
$$;
