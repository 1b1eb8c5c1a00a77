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

-- Files an FA invoice as KSeF would: reads its metadata (P_1, P_2, KodWaluty, P_15, the seller's name and NIP, the
-- buyer's NIP, and the net and VAT sums of P_13_* and P_14_*; the W fields restate VAT in PLN and are left out),
-- gives it a new KSeF number "<seller NIP>-<yyyyMMdd>-<12 hex>-<2 hex>" and answers its metadata row as the purchases
-- query does. A document over 2,000,000 bytes, with a type declaration or entities, that does not parse or misses
-- one of those fields is refused (22023) and nothing is filed. Elements are found by their local name, so the
-- namespace prefix of the document does not matter.
create function ksef.file_document(p_xml text, p_seller_company uuid default null, p_invoice_id text default null,
                                   p_stored_at timestamptz default now())
returns json
language plpgsql
set search_path = ksef, public, pg_temp
as $$
declare
    doc xml;
    fa text := '/*[local-name()="Faktura"]/*[local-name()="Fa"]';
    issue_text text;
    number_text text;
    currency_text text;
    gross_text text;
    seller_name_text text;
    seller_nip_text text;
    buyer_nip_text text;
    net_sum numeric;
    vat_sum numeric;
    stored_day text;
    new_number text;
    filed ksef.documents;
begin
    if octet_length(p_xml) > 2000000 or position('<!doctype' in lower(p_xml)) > 0
       or position('<!entity' in lower(p_xml)) > 0 then
        raise exception 'not an FA document the archive takes' using errcode = '22023';
    end if;
    begin
        doc := xmlparse(document p_xml);
    exception when others then
        raise exception 'not an FA document the archive takes' using errcode = '22023';
    end;
    issue_text := btrim((xpath(fa || '/*[local-name()="P_1"]/text()', doc))[1]::text);
    number_text := btrim((xpath(fa || '/*[local-name()="P_2"]/text()', doc))[1]::text);
    currency_text := btrim((xpath(fa || '/*[local-name()="KodWaluty"]/text()', doc))[1]::text);
    gross_text := btrim((xpath(fa || '/*[local-name()="P_15"]/text()', doc))[1]::text);
    seller_name_text := btrim((xpath('/*[local-name()="Faktura"]/*[local-name()="Podmiot1"]/*[local-name()="DaneIdentyfikacyjne"]/*[local-name()="Nazwa"]/text()', doc))[1]::text);
    seller_nip_text := btrim((xpath('/*[local-name()="Faktura"]/*[local-name()="Podmiot1"]/*[local-name()="DaneIdentyfikacyjne"]/*[local-name()="NIP"]/text()', doc))[1]::text);
    buyer_nip_text := btrim((xpath('/*[local-name()="Faktura"]/*[local-name()="Podmiot2"]/*[local-name()="DaneIdentyfikacyjne"]/*[local-name()="NIP"]/text()', doc))[1]::text);
    -- A company of this backend may invoice a buyer without a Polish NIP (a private person); such a document is
    -- filed but reaches no buyer's list.
    if coalesce(number_text, '') = '' or coalesce(seller_name_text, '') = ''
       or (coalesce(buyer_nip_text, '') = '' and p_seller_company is null)
       or coalesce(issue_text, '') !~ '^\d{4}-\d{2}-\d{2}$' or coalesce(gross_text, '') !~ '^-?\d{1,14}(\.\d{1,2})?$' then
        raise exception 'not an FA document the archive takes' using errcode = '22023';
    end if;
    select coalesce(sum(value::numeric) filter (where name like 'P\_13\_%'), 0),
           coalesce(sum(value::numeric) filter (where name like 'P\_14\_%'), 0)
    into net_sum, vat_sum
    from (
        -- Each field is a document fragment of its own: its element is the root.
        select (xpath('local-name(/*)', field))[1]::text as name, btrim((xpath('/*/text()', field))[1]::text) as value
        from unnest(xpath(fa || '/*[starts-with(local-name(), "P_13_") or starts-with(local-name(), "P_14_")]', doc)) as field
    ) fields
    where name !~ 'W$' and value ~ '^-?\d{1,14}(\.\d{1,2})?$';
    stored_day := to_char(p_stored_at at time zone 'UTC', 'YYYYMMDD');
    new_number := (case when coalesce(seller_nip_text, '') ~ '^\d{10}$' then seller_nip_text else '0000000000' end)
                  || '-' || stored_day || '-' || upper(encode(gen_random_bytes(6), 'hex'));
    new_number := new_number || '-' || upper(substr(md5(new_number), 1, 2));
    insert into ksef.documents (ksef_number, seller_company_id, invoice_id, seller_nip, buyer_nip, invoice_number,
                                issue_date, seller_name, net_amount, vat_amount, gross_amount, currency, xml,
                                permanent_storage_at)
    values (new_number, p_seller_company, p_invoice_id, coalesce(seller_nip_text, ''), coalesce(buyer_nip_text, ''),
            number_text,
            issue_text::date, seller_name_text, to_char(net_sum, 'FM999999999999990.00'),
            to_char(vat_sum, 'FM999999999999990.00'), to_char(gross_text::numeric, 'FM999999999999990.00'),
            coalesce(currency_text, ''), p_xml, p_stored_at)
    returning * into filed;
    return ksef.metadata_row(filed);
end
$$;

-- The metadata row of a stored document as the purchases query answers it.
create function ksef.metadata_row(d ksef.documents)
returns json
language sql immutable
as $$
    select json_build_object('ksefNumber', d.ksef_number, 'invoiceNumber', d.invoice_number,
                             'issueDate', to_char(d.issue_date, 'YYYY-MM-DD'), 'seller', d.seller_name,
                             'sellerNip', d.seller_nip, 'netAmount', d.net_amount, 'vatAmount', d.vat_amount,
                             'grossAmount', d.gross_amount, 'currency', d.currency)
$$;
