-- Numbers the devices cannot read are refused where they are stored. A numeric column holds values far past what a
-- double holds (1e400, 'NaN', 'Infinity'), and a single such value in a row every member reads (a customer's rate, a
-- paint's stock) would make every member's full refresh fail from then on, whoever wrote it and by whatever path.
-- Every numeric and floating-point column of the public tables therefore stays within a double's range; 'NaN'
-- sorts above every number and falls outside too.

do $$
declare
    col record;
begin
    for col in
        select c.table_name, c.column_name
        from information_schema.columns c
        join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name
        where c.table_schema = 'public' and t.table_type = 'BASE TABLE'
          and c.data_type in ('numeric', 'double precision', 'real')
        order by c.table_name, c.ordinal_position
    loop
        execute format('alter table public.%1$I add constraint %2$I check (%3$I between -1e308 and 1e308)',
                       col.table_name, col.table_name || '_' || col.column_name || '_range', col.column_name);
    end loop;
end
$$;
