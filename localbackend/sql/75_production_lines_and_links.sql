-- The production centre's lines and customer links: gateway keys of the lines, readings a member imports, the
-- customers' progress links of their orders, and the bucket of the quality checks' photos. Refusals carry the code
-- word as the whole message.

-- Gateway keys: only a hash of each key is kept; the key itself is in the answer that made it and nowhere else.
create table if not exists public.business_line_keys (
    company_id  uuid not null references public.companies (id) on delete cascade,
    line_id     uuid not null,
    key_hash    text not null,
    created_at  timestamptz not null default now(),
    expires_at  timestamptz not null,
    revoked_at  timestamptz,
    primary key (company_id, line_id, key_hash)
);
alter table public.business_line_keys enable row level security;
revoke all on public.business_line_keys from anon, authenticated;

-- Progress links: the page behind them finds an order by the hash of its link's token.
create table if not exists public.business_order_shares (
    token_hash  text primary key,
    company_id  uuid not null references public.companies (id) on delete cascade,
    order_id    uuid not null,
    created_at  timestamptz not null default now(),
    expires_at  timestamptz not null,
    revoked_at  timestamptz
);
alter table public.business_order_shares enable row level security;
revoke all on public.business_order_shares from anon, authenticated;

-- The company of a station or line of a company the caller is a member of; refused when there is none.
create or replace function public.production_line_company(target_line uuid)
returns uuid
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    company uuid;
begin
    perform public.require_signed_in();
    select r.company_id into company from public.business_production_records r
    where r.id = target_line and r.kind = 'resource' and public.is_company_member(r.company_id)
    limit 1;
    if company is null then
        raise exception 'production_line_not_found' using errcode = '22023';
    end if;
    return company;
end
$$;

-- The company of an order of a company the caller owns; refused when the caller is no member of one (as if the
-- order were not there) or not its owner.
create or replace function public.shared_order_company(target_order uuid)
returns uuid
language plpgsql stable security definer
set search_path = public, pg_temp
as $$
declare
    company uuid;
begin
    perform public.require_signed_in();
    select o.company_id into company from public.orders o
    where o.id = target_order and public.is_company_member(o.company_id)
    limit 1;
    if company is null then
        raise exception 'order_not_found' using errcode = '22023';
    end if;
    if not public.is_company_owner(company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    return company;
end
$$;

-- A new key of the line's gateway for 90 days; the line's earlier keys stop working.
create or replace function public.create_business_line_key(target_line uuid)
returns json
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    company uuid;
    new_key text;
    expires timestamptz := now() + interval '90 days';
begin
    company := public.production_line_company(target_line);
    if not public.is_company_owner(company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    new_key := encode(gen_random_bytes(32), 'hex');
    update public.business_line_keys k set revoked_at = now()
    where k.company_id = company and k.line_id = target_line and k.revoked_at is null;
    insert into public.business_line_keys (company_id, line_id, key_hash, expires_at)
    values (company, target_line, encode(digest(new_key, 'sha256'), 'hex'), expires);
    return json_build_object('line_id', target_line, 'key', new_key, 'expires_at', expires);
end
$$;

-- One reading of a line imported by a member who may edit the production centre. An event already stored is not
-- stored again.
create or replace function public.import_business_line_event(target_line uuid, event_id text, observed_at text,
                                                             status text, readings json)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    company uuid;
    observed timestamptz;
begin
    company := public.production_line_company(target_line);
    if not public.production_can_edit(company) then
        raise exception 'production_access_denied' using errcode = '42501';
    end if;
    if import_business_line_event.event_id is null or btrim(import_business_line_event.event_id) = ''
       or length(import_business_line_event.event_id) > 200 then
        raise exception 'invalid_line_event' using errcode = '22023';
    end if;
    if import_business_line_event.status is null
       or import_business_line_event.status not in ('running', 'stopped', 'fault', 'changeover', 'unknown') then
        raise exception 'invalid_line_status' using errcode = '22023';
    end if;
    begin
        observed := import_business_line_event.observed_at::timestamptz;
    exception when others then
        observed := null;
    end;
    if observed is null then
        raise exception 'invalid_observed_at' using errcode = '22023';
    end if;
    if import_business_line_event.readings is null or json_typeof(import_business_line_event.readings) <> 'object'
       or length(import_business_line_event.readings::text) > 20000 then
        raise exception 'invalid_line_readings' using errcode = '22023';
    end if;
    insert into public.business_line_events (company_id, line_id, event_id, observed_at, source, status, readings)
    values (company, target_line, import_business_line_event.event_id, observed, 'import',
            import_business_line_event.status, import_business_line_event.readings)
    on conflict on constraint business_line_events_company_id_event_id_key do nothing;
end
$$;

-- A new progress link of a customer's order; the answer is its token.
create or replace function public.create_business_order_share(target_order uuid, valid_days integer)
returns text
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    company uuid := public.shared_order_company(target_order);
    token text;
begin
    if exists (select 1 from public.orders o where o.id = target_order and o.company_id = company and o.is_internal)
    then
        raise exception 'internal_order_not_shared' using errcode = '22023';
    end if;
    if valid_days is null or valid_days < 1 or valid_days > 7 then
        raise exception 'invalid_valid_days' using errcode = '22023';
    end if;
    token := encode(gen_random_bytes(24), 'hex');
    insert into public.business_order_shares (token_hash, company_id, order_id, expires_at)
    values (encode(digest(token, 'sha256'), 'hex'), company, target_order, now() + make_interval(days => valid_days));
    return token;
end
$$;

-- Every link of the order stops working.
create or replace function public.revoke_business_order_shares(target_order uuid)
returns void
language plpgsql security definer
set search_path = public, pg_temp
as $$
declare
    company uuid := public.shared_order_company(target_order);
begin
    update public.business_order_shares s set revoked_at = now()
    where s.company_id = company and s.order_id = target_order and s.revoked_at is null;
end
$$;

-- The quality checks' photos: pictures of at most 5 MB, written by the production centre's editors, signed for its
-- readers, never replaced.
update storage.buckets set file_size_limit = 5242880, allowed_extensions = array['jpg', 'jpeg', 'png']
where id = 'production-quality';

-- Whether the caller may "read" or "write" an object: as the membership rules of every bucket say, and for the
-- photos of the quality checks also the caller's rights in that company's production centre. The template database
-- is built from these files once, in order, so the membership rules are renamed here exactly once.
alter function storage.allowed(text, text, text) rename to allowed_by_membership;

create function storage.allowed(operation text, bucket text, object_name text) returns boolean
language plpgsql stable
as $$
begin
    if not storage.allowed_by_membership(operation, bucket, object_name) then
        return false;
    end if;
    if bucket = 'production-quality' then
        -- The membership rules have checked that the first segment is a company of the caller.
        return case when operation = 'write' then public.production_can_edit(split_part(object_name, '/', 1)::uuid)
                    else public.production_can_read(split_part(object_name, '/', 1)::uuid) end;
    end if;
    return true;
end
$$;

grant execute on function storage.allowed(text, text, text) to anon, authenticated, service_role;
grant execute on function storage.allowed_by_membership(text, text, text) to anon, authenticated, service_role;

-- A photo, once stored, stays as it was: an upload to a taken name is refused rather than written over it.
create or replace function storage.refuse_quality_photo_overwrite() returns trigger
language plpgsql
as $$
begin
    raise exception 'production_photo_exists' using errcode = '23505';
end
$$;

drop trigger if exists quality_photo_no_overwrite on storage.objects;
create trigger quality_photo_no_overwrite before update on storage.objects
    for each row when (old.bucket_id = 'production-quality')
    execute function storage.refuse_quality_photo_overwrite();

do $$
declare
    rpc text;
begin
    execute 'revoke execute on function public.production_line_company(uuid) from public, anon, authenticated';
    execute 'revoke execute on function public.shared_order_company(uuid) from public, anon, authenticated';
    foreach rpc in array array[
        'public.create_business_line_key(uuid)',
        'public.import_business_line_event(uuid, text, text, text, json)',
        'public.create_business_order_share(uuid, integer)', 'public.revoke_business_order_shares(uuid)']
    loop
        execute format('revoke execute on function %s from public, anon', rpc);
        execute format('grant execute on function %s to authenticated, service_role', rpc);
    end loop;
end
$$;
