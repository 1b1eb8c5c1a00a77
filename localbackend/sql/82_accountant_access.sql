-- Accountant access: the owner grants an existing account with a confirmed e-mail read access to the company's
-- issued sales documents until a chosen day, extends it or revokes it; the accountant reads those documents page
-- by page. Grants are written only through invoice_accountant_manage and the documents are read only through
-- invoice_accountant_documents: refusals carry Polish messages that the owner's screen shows as they come.

revoke insert, update, delete, truncate on public.invoice_accountant_grants from authenticated;

-- One grant per company and account: granting again extends (or renews) the same row.
create unique index invoice_accountant_grants_company_grantee_key
    on public.invoice_accountant_grants (company_id, grantee_user_id);

-- The e-invoicing state of a sent sales document, as the KSeF stand-in records it. Read here only: the accountant
-- sees a document's state when it has one.
create table public.invoice_ksef_states (
    company_id   uuid not null references public.companies (id) on delete cascade,
    invoice_id   uuid not null,
    state        text not null,
    updated_at   timestamptz not null default now(),
    primary key (company_id, invoice_id)
);
alter table public.invoice_ksef_states enable row level security;
revoke all on public.invoice_ksef_states from anon, authenticated;

-- Whether the caller holds a grant in force for the company: not revoked, its last day not passed, and given to
-- the caller's account (by id, or by the e-mail of a grant written before the account id was kept).
create or replace function public.has_accountant_access(company uuid)
returns boolean
language sql stable security definer
set search_path = public, pg_temp
as $$
    select auth.uid() is not null and exists (
        select 1 from public.invoice_accountant_grants g
        where g.company_id = company
          and g.revoked_at is null
          and g.valid_until >= current_date
          and (g.grantee_user_id = auth.uid()
               or (g.grantee_user_id is null
                   and lower(g.email) = (select lower(u.email) from auth.users u where u.id = auth.uid()))))
$$;

create or replace function public.invoice_accountant_manage(c uuid, target_email text, until_day date,
                                                            enabled boolean)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    address text := lower(btrim(coalesce(target_email, '')));
    target auth.users;
    grant_row public.invoice_accountant_grants;
begin
    if auth.uid() is null or c is null or not public.is_company_owner(c) then
        raise exception 'Dostępem księgowości zarządza tylko właściciel lakierni.' using errcode = '42501';
    end if;
    if enabled is null then
        raise exception 'Nieprawidłowa zmiana dostępu.' using errcode = '22023';
    end if;
    select * into target from auth.users u where lower(u.email) = address;
    if not found or target.email_confirmed_at is null then
        raise exception 'Nie znaleziono konta z potwierdzonym adresem e-mail. Księgowa musi najpierw założyć konto '
                        'i potwierdzić adres.' using errcode = '22023';
    end if;
    if enabled then
        if until_day is null or until_day < current_date or until_day > current_date + 366 then
            raise exception 'Wybierz ostatni dzień dostępu od dziś do 366 dni naprzód.' using errcode = '22023';
        end if;
        insert into public.invoice_accountant_grants as g (company_id, email, grantee_user_id, valid_until)
        values (c, target.email, target.id, until_day)
        on conflict (company_id, grantee_user_id) do update
            set email = excluded.email, valid_until = excluded.valid_until, revoked_at = null
        returning * into grant_row;
    else
        update public.invoice_accountant_grants g
        set revoked_at = now()
        where g.company_id = c
          and (g.grantee_user_id = target.id or (g.grantee_user_id is null and lower(g.email) = address))
          and g.revoked_at is null
        returning * into grant_row;
        if not found then
            raise exception 'Ten adres nie ma aktywnego dostępu do faktur lakierni.' using errcode = '22023';
        end if;
    end if;
    return json_build_object('email', grant_row.email, 'valid_until', to_char(grant_row.valid_until, 'YYYY-MM-DD'),
                             'revoked_at', grant_row.revoked_at);
end
$$;

-- One page of 50 of the company's issued sales documents (proformas and drafts never), issued within the period,
-- in the order of their issue dates. The answer names the environment the accountant's statuses come from.
create or replace function public.invoice_accountant_documents(c uuid, from_day date, to_day date,
                                                               page_number integer)
returns json
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    page_size constant integer := 50;
    rows_found json;
    more boolean;
begin
    if c is null or not public.has_accountant_access(c) then
        raise exception 'Brak aktywnego dostępu księgowości do tej lakierni.' using errcode = '42501';
    end if;
    if from_day is null or to_day is null or from_day > to_day then
        raise exception 'Nieprawidłowy okres.' using errcode = '22023';
    end if;
    if page_number is null or page_number < 0 or page_number > 1000000 then
        raise exception 'Nieprawidłowy numer strony.' using errcode = '22023';
    end if;
    with candidates as (
        select s.id, s.payload, s.payload ->> 'issueDate' as issue_date, s.number, k.state as ksef_state
        from public.sales_invoices s
        left join public.invoice_ksef_states k on k.company_id = s.company_id and k.invoice_id = s.id
        where s.company_id = c
          and s.state = 'issued'
          and s.kind <> 'proforma'
          and s.payload ->> 'issueDate' >= to_char(from_day, 'YYYY-MM-DD')
          and s.payload ->> 'issueDate' <= to_char(to_day, 'YYYY-MM-DD')
        order by issue_date, s.number, s.id
        offset page_number::bigint * page_size
        limit page_size + 1
    ), numbered as (
        select candidates.*, row_number() over (order by issue_date, number, id) as place from candidates
    )
    select coalesce(json_agg(case when n.ksef_state is null then json_build_object('invoice', n.payload)
                                  else json_build_object('invoice', n.payload,
                                                         'ksef', json_build_object('state', n.ksef_state)) end
                             order by n.place) filter (where n.place <= page_size), '[]'::json),
           count(*) > page_size
    into rows_found, more
    from numbered n;
    return json_build_object('environment', 'TEST', 'productionEnabled', false, 'documents', rows_found,
                             'hasMore', more);
end
$$;

revoke execute on function public.has_accountant_access(uuid) from public, anon, authenticated;
revoke execute on function public.invoice_accountant_manage(uuid, text, date, boolean) from public, anon;
revoke execute on function public.invoice_accountant_documents(uuid, date, date, integer) from public, anon;
grant execute on function public.invoice_accountant_manage(uuid, text, date, boolean) to authenticated, service_role;
grant execute on function public.invoice_accountant_documents(uuid, date, date, integer)
    to authenticated, service_role;
