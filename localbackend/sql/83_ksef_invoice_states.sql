-- The stand-in's KSeF states of the sales documents that companies of this backend send: the table the accountant's
-- documents read, one row per document. Sending a document fills it, so it is empty until then and every issued
-- document reads "not_sent". Its rows complete a document's status object; no request role reaches the table or
-- the function that builds the object, only the server's own code does.

alter table public.invoice_ksef_states
    add column ksef_number   text,
    add column detail        text,
    -- The last refresh from KSeF failed: the state may be stale, and resending stays locked.
    add column refresh_error boolean not null default false;

-- A document's status object as the client reads it; the KSeF number and detail only when known.
create function ksef.status_object(s public.invoice_ksef_states)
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
