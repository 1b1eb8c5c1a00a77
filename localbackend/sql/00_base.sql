-- Foundation every later file builds on: the request roles, the auth schema the server's authentication keeps,
-- the storage schema and the helper the server runs request statements through.

-- Roles are cluster-wide, so a second template build must find them already there.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'anon') then
        create role anon nologin noinherit;
    end if;
    if not exists (select 1 from pg_roles where rolname = 'authenticated') then
        create role authenticated nologin noinherit;
    end if;
    if not exists (select 1 from pg_roles where rolname = 'service_role') then
        create role service_role nologin noinherit bypassrls;
    end if;
end
$$;

grant anon, authenticated, service_role to current_user;

create extension if not exists pgcrypto with schema public;

grant usage on schema public to anon, authenticated, service_role;

-- Authentication ---------------------------------------------------------------------------------------------------

create schema auth;
grant usage on schema auth to anon, authenticated, service_role;

create table auth.users (
    id                  uuid primary key default gen_random_uuid(),
    email               text unique not null,
    encrypted_password  text,
    email_confirmed_at  timestamptz default now(),
    raw_user_meta_data  jsonb not null default '{}',
    raw_app_meta_data   jsonb not null default '{"provider": "email", "providers": ["email"]}',
    created_at          timestamptz default now(),
    updated_at          timestamptz default now(),
    last_sign_in_at     timestamptz
);

-- One row per signed-in device; signing out of a device removes its session and with it its refresh tokens.
create table auth.sessions (
    id          uuid primary key default gen_random_uuid(),
    user_id     uuid not null references auth.users (id) on delete cascade,
    created_at  timestamptz not null default now(),
    updated_at  timestamptz not null default now()
);

-- Only a digest of each refresh token is kept, so a copy of the database signs nobody in.
create table auth.refresh_tokens (
    id            bigserial primary key,
    token_digest  text unique not null,
    user_id       uuid not null references auth.users (id) on delete cascade,
    session_id    uuid not null references auth.sessions (id) on delete cascade,
    revoked       boolean not null default false,
    created_at    timestamptz not null default now(),
    updated_at    timestamptz not null default now()
);
create index refresh_tokens_session_idx on auth.refresh_tokens (session_id);

create function auth.jwt() returns jsonb
language sql stable
as $$
    select coalesce(nullif(current_setting('request.jwt.claims', true), ''), '{}')::jsonb
$$;

create function auth.uid() returns uuid
language sql stable
as $$
    select nullif(auth.jwt() ->> 'sub', '')::uuid
$$;

create function auth.role() returns text
language sql stable
as $$
    select nullif(auth.jwt() ->> 'role', '')
$$;

create function auth.email() returns text
language sql stable
as $$
    select nullif(auth.jwt() ->> 'email', '')
$$;

grant execute on function auth.jwt(), auth.uid(), auth.role(), auth.email() to anon, authenticated, service_role;

-- Storage ----------------------------------------------------------------------------------------------------------
-- The bytes live in files under the server's data folder; the database keeps what a download needs to answer.

create schema storage;

create table storage.buckets (
    id          text primary key,
    created_at  timestamptz not null default now()
);

insert into storage.buckets (id) values
    ('company-assets'), ('order-photos'), ('production-quality'), ('support-attachments');

create table storage.objects (
    bucket_id      text not null references storage.buckets (id),
    name           text not null,
    owner          uuid,
    content_type   text,
    cache_control  text,
    size           bigint not null default 0,
    created_at     timestamptz not null default now(),
    updated_at     timestamptz not null default now(),
    primary key (bucket_id, name)
);

grant usage on schema storage to anon, authenticated, service_role;

-- Whether the caller (the request's role and claims are already set) may "read" or "write" an object.
-- Runs with the caller's rights, so membership is whatever the caller can see of their own company_members rows.
-- The first path segment names the company (or, for support attachments, the user).
create function storage.allowed(operation text, bucket text, object_name text) returns boolean
language plpgsql stable
as $$
declare
    folder text := split_part(object_name, '/', 1);
    company uuid;
    member_role text;
begin
    if auth.uid() is null or folder = '' or position('/' in object_name) = 0 then
        return false;
    end if;
    if bucket = 'support-attachments' then
        return folder = auth.uid()::text;
    end if;
    if bucket not in ('company-assets', 'order-photos', 'production-quality') then
        return false;
    end if;
    if folder !~ '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$' then
        return false;
    end if;
    company := folder::uuid;
    select coalesce(m.role, 'worker') into member_role
    from public.company_members m
    where m.company_id = company and m.user_id = auth.uid();
    if not found then
        return false;
    end if;
    if bucket = 'company-assets' and operation = 'write' then
        return member_role = 'owner';
    end if;
    return true;
end
$$;

grant execute on function storage.allowed(text, text, text) to anon, authenticated, service_role;

-- Request statements ------------------------------------------------------------------------------------------------
-- The server sends every statement built from a request through localbackend.run: the statement text holds no
-- request value, only references into the one JSON parameter ($1), and a failure comes back as data (SQLSTATE,
-- message, detail, hint) instead of aborting the request's transaction halfway through a reply. A statement yields
-- two columns: the number of rows it produced and the JSON body of the answer.

create schema localbackend;
grant usage on schema localbackend to anon, authenticated, service_role;

create function localbackend.run(statement text, params json,
                                 out ok boolean, out row_count bigint, out body json,
                                 out sql_state text, out message text, out detail text, out hint text)
language plpgsql
as $$
begin
    execute statement into row_count, body using params;
    ok := true;
exception when others then
    get stacked diagnostics sql_state = returned_sqlstate, message = message_text,
                            detail = pg_exception_detail, hint = pg_exception_hint;
    ok := false;
    detail := nullif(detail, '');
    hint := nullif(hint, '');
end
$$;

grant execute on function localbackend.run(text, json) to anon, authenticated, service_role;

-- The planner's estimate of how many rows a request statement (same form as for run) yields, for counts a client
-- asks to have planned rather than exact.
create function localbackend.planned_rows(statement text, params json,
                                          out ok boolean, out row_count bigint,
                                          out sql_state text, out message text, out detail text, out hint text)
language plpgsql
as $$
declare
    plan json;
begin
    execute 'explain (format json) ' || statement into plan using params;
    row_count := round((plan -> 0 -> 'Plan' ->> 'Plan Rows')::numeric)::bigint;
    ok := true;
exception when others then
    get stacked diagnostics sql_state = returned_sqlstate, message = message_text,
                            detail = pg_exception_detail, hint = pg_exception_hint;
    ok := false;
    detail := nullif(detail, '');
    hint := nullif(hint, '');
end
$$;

grant execute on function localbackend.planned_rows(text, json) to anon, authenticated, service_role;
