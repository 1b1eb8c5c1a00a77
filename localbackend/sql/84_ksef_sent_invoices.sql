-- Sales documents a company sent to the KSeF stand-in through ksef-production, and the way KSeF answers them: a sent
-- document is "submitted", the next read of its state finds it "processing", and the read after that finds it
-- "accepted" (filed in ksef.documents under a new KSeF number) or, when the test control endpoint said so before it
-- was sent, "rejected" with the reason given. A document is sent once. Like the archive, the table lies in the schema
-- no request role is granted.

create table ksef.sent_invoices (
    company_id   uuid not null references public.companies (id) on delete cascade,
    invoice_id   uuid not null references public.sales_invoices (id) on delete cascade,
    -- The document's revision that was previewed and sent.
    revision     bigint not null,
    state        text not null check (state in ('submitted', 'processing', 'accepted', 'rejected')),
    -- The FA(3) e-invoice as it was sent.
    xml          text not null,
    -- Decided when it was sent: null for an acceptance, else the reason KSeF will give.
    rejection    text,
    detail       text,
    ksef_number  text references ksef.documents (ksef_number),
    sent_at      timestamptz not null default now(),
    numbered_at  timestamptz,
    primary key (company_id, invoice_id)
);

-- The status object of one document of the company: {"invoiceId", "state"} with "ksefNumber" and "detail" when it
-- has them; "not_sent" for a document never sent. With p_advance the read moves the document one step on, as a
-- status read from KSeF would find it.
create function ksef.invoice_status(p_company uuid, p_invoice uuid, p_advance boolean)
returns json
language plpgsql
set search_path = ksef, public, pg_temp
as $$
declare
    sent ksef.sent_invoices;
    filed json;
begin
    select * into sent from ksef.sent_invoices
    where company_id = p_company and invoice_id = p_invoice
    for update;
    if not found then
        -- A state recorded some other way (a test, a document sent before this table) is answered as it stands.
        return coalesce((select ksef.status_object(k) from public.invoice_ksef_states k
                         where k.company_id = p_company and k.invoice_id = p_invoice),
                        json_build_object('invoiceId', p_invoice::text, 'state', 'not_sent'));
    end if;
    if p_advance and sent.state = 'submitted' then
        update ksef.sent_invoices set state = 'processing'
        where company_id = p_company and invoice_id = p_invoice
        returning * into sent;
    elsif p_advance and sent.state = 'processing' and sent.rejection is not null then
        update ksef.sent_invoices set state = 'rejected', detail = sent.rejection
        where company_id = p_company and invoice_id = p_invoice
        returning * into sent;
    elsif p_advance and sent.state = 'processing' then
        filed := ksef.file_document(sent.xml, p_company, p_invoice::text, now());
        update ksef.sent_invoices set state = 'accepted', ksef_number = filed ->> 'ksefNumber', numbered_at = now()
        where company_id = p_company and invoice_id = p_invoice
        returning * into sent;
    end if;
    return json_strip_nulls(json_build_object('invoiceId', p_invoice::text, 'state', sent.state,
                                              'ksefNumber', sent.ksef_number, 'detail', sent.detail));
end
$$;

-- Every change of a sent document's state is recorded in the company's table of e-invoicing states, which the
-- register's statuses and the accountant's documents read.
create function ksef.record_sent_state()
returns trigger
language plpgsql
set search_path = ksef, public, pg_temp
as $$
begin
    insert into public.invoice_ksef_states (company_id, invoice_id, state, ksef_number, detail, refresh_error,
                                            updated_at)
    values (new.company_id, new.invoice_id, new.state, new.ksef_number, new.detail, false, now())
    on conflict (company_id, invoice_id) do update
        set state = excluded.state, ksef_number = excluded.ksef_number, detail = excluded.detail,
            refresh_error = false, updated_at = excluded.updated_at;
    return new;
end
$$;

create trigger sent_invoices_record_state
    after insert or update on ksef.sent_invoices
    for each row execute function ksef.record_sent_state();
