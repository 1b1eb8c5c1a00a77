-- Stored objects are served as the picture their checked name says they are, never as the type a client claimed:
-- a file named ".jpg" but sent as "text/html" would otherwise come back through its signed link as a page of the
-- backend's own origin. Every bucket takes only the pictures the client sends to it (the order photos' rules stay).

update storage.buckets set allowed_extensions = array['jpg', 'jpeg', 'png', 'webp'] where id = 'company-assets';
update storage.buckets set allowed_extensions = array['jpg', 'jpeg', 'png'] where id = 'production-quality';
update storage.buckets set allowed_extensions = array['jpg', 'jpeg', 'png', 'webp'] where id = 'support-attachments';

-- The extension after the last "." of the object's last path segment, in lower case; '' without one.
create or replace function storage.object_extension(object_name text)
returns text
language sql
immutable
as $$
    select case when position('.' in regexp_replace(object_name, '^.*/', '')) = 0 then ''
                else lower(regexp_replace(regexp_replace(object_name, '^.*/', ''), '^.*\.', '')) end
$$;

-- The content type an object of the bucket is stored and served with: its picture type when the bucket allows its
-- extension, otherwise none.
create or replace function storage.object_content_type(bucket text, object_name text)
returns text
language sql
stable
as $$
    select case storage.object_extension(object_name)
               when 'jpg' then 'image/jpeg'
               when 'jpeg' then 'image/jpeg'
               when 'png' then 'image/png'
               when 'webp' then 'image/webp'
           end
    from storage.buckets b
    where b.id = bucket and storage.object_extension(object_name) = any (b.allowed_extensions)
$$;

grant execute on function storage.object_extension(text) to anon, authenticated, service_role;
grant execute on function storage.object_content_type(text, text) to anon, authenticated, service_role;
