-- A company keeps at most six applicators. Each device checks this before it queues an addition, but two devices
-- that add while offline both pass their own check, so the table refuses the seventh row whoever sends it.

create or replace function public.applicators_company_limit()
returns trigger
language plpgsql security definer
set search_path = public, pg_temp
as $$
begin
    if tg_op = 'UPDATE' and new.company_id = old.company_id then
        return new;
    end if;
    -- One addition of a company at a time, so two replays arriving together cannot both take the sixth place.
    perform pg_advisory_xact_lock(hashtextextended('applicators:' || new.company_id::text, 0));
    -- The device writes by upsert: a row that is already stored ends as its update and adds nothing.
    if tg_op = 'INSERT'
       and exists (select 1 from public.applicators a where a.id = new.id and a.company_id = new.company_id) then
        return new;
    end if;
    if (select count(*) from public.applicators a where a.company_id = new.company_id and a.id <> new.id) >= 6 then
        raise exception 'applicator_limit_reached' using errcode = 'P0001';
    end if;
    return new;
end
$$;
revoke all on function public.applicators_company_limit() from public, anon, authenticated;

drop trigger if exists applicators_company_limit on public.applicators;
create trigger applicators_company_limit
    before insert or update of company_id on public.applicators
    for each row execute function public.applicators_company_limit();
