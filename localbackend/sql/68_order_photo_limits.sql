-- Order photos: the bucket takes only pictures the client itself accepts (JPG, PNG or WebP by the object's own
-- name, at most 10 MB), so a client that skipped its checks cannot fill it with anything else.

alter table storage.buckets
    add column if not exists file_size_limit bigint,
    add column if not exists allowed_extensions text[];

update storage.buckets
   set file_size_limit = 10485760,
       allowed_extensions = array['jpg', 'jpeg', 'png', 'webp']
 where id = 'order-photos';

-- Why the bucket refuses an object of this name and size: 'size' (empty or above the limit), 'type' (the extension
-- after the last "." of the last path segment is not allowed), or null when it takes it.
create or replace function storage.upload_refusal(bucket text, object_name text, object_size bigint)
returns text
language plpgsql
stable
as $$
declare
    limit_bytes bigint;
    extensions text[];
    file_name text := regexp_replace(object_name, '^.*/', '');
    extension text;
begin
    select b.file_size_limit, b.allowed_extensions into limit_bytes, extensions
    from storage.buckets b where b.id = bucket;
    if limit_bytes is not null and (object_size <= 0 or object_size > limit_bytes) then
        return 'size';
    end if;
    if extensions is not null then
        if position('.' in file_name) = 0 then
            return 'type';
        end if;
        extension := lower(regexp_replace(file_name, '^.*\.', ''));
        if not (extension = any (extensions)) then
            return 'type';
        end if;
    end if;
    return null;
end
$$;

grant execute on function storage.upload_refusal(text, text, bigint) to anon, authenticated, service_role;
