-- The stand-in's KSeF connections: the production token a company's owner saved through ksef-connect, kept only
-- encrypted (pgp_sym_encrypt with the server's key, which the server is given in a file and never stores), with what
-- the last login reported. Like the archive, it lies in the schema no request role is granted.

create table ksef.connections (
    company_id       uuid primary key references public.companies (id) on delete cascade,
    token_encrypted  bytea not null,
    -- The NIP the token was generated for, as the login found it.
    token_nip        text not null,
    -- The permissions KSeF reported at the last login, a JSON list of texts.
    permissions      json not null default '[]'::json,
    checked_at       timestamptz not null default now(),
    -- Counts the changes of the saved connection; a device sends back the revision it read.
    revision         bigint not null default 1,
    updated_at       timestamptz not null default now()
);
