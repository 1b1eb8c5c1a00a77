-- Row-level security: a signed-in user (role authenticated) sees and changes only what their company membership
-- allows. Tables written only by RPC functions or by trusted code get read policies alone; the functions run with
-- their owner's rights.

-- Table privileges first; the policies below narrow them to rows. Anonymous callers get nothing.
grant select, insert, update, delete on all tables in schema public to authenticated;
grant all on all tables in schema public to service_role;
revoke all on all tables in schema public from anon;

-- Columns a signed-in user must not set on their own.
revoke insert, update on public.company_members from authenticated;
grant update (role, display_name, can_view_statistics, can_view_prices, can_manage_customers, can_manage_inventory,
              can_edit_orders, can_manage_internal_production, can_manage_employees)
    on public.company_members to authenticated;
revoke insert, update on public.company_invites from authenticated;
grant insert (code, company_id, role, can_view_statistics, can_view_prices, can_manage_customers,
              can_manage_inventory, can_edit_orders, can_manage_internal_production, can_manage_employees)
    on public.company_invites to authenticated;
revoke update on public.companies from authenticated;
grant update (name, tax_id, address, phone, email, vat_rate, powder_kg_per_m2, powder_kg_per_wheel, fuel_cost_per_m2,
              labor_cost_per_m2, currency, area_unit, weight_unit, logo_path, menu_preferences,
              order_form_preferences, updated_at)
    on public.companies to authenticated;

do $$
declare
    t text;
begin
    foreach t in array array[
        'companies', 'company_members', 'company_invites', 'legal_acceptances', 'invoice_accountant_grants',
        'customers', 'paint_suppliers', 'powders', 'powder_purchase_orders', 'workshop_suppliers', 'applicators',
        'inventory_movements', 'orders', 'order_items', 'coating_runs', 'order_photos', 'quality_issues',
        'order_activity_history', 'outbound_sms_drafts', 'order_templates', 'order_assignments', 'order_workspace',
        'order_release_settings', 'installation_appointments', 'business_production_access',
        'business_production_records', 'sales_invoices', 'invoice_events', 'invoice_settings', 'business_partners',
        'supplier_advertisements', 'platform_notifications', 'support_requests', 'support_replies']
    loop
        execute format('alter table public.%I enable row level security', t);
    end loop;
end
$$;

-- companies: members read; anyone signed in founds a company of their own; only the owner changes it. A
-- non-owner's update matches no row (no error), which the client reads as "no rights". The creator also reads the
-- row they just inserted, before the owner membership exists (the insert returns it).
create policy companies_select on public.companies for select to authenticated
    using (public.is_company_member(id) or owner_user_id = auth.uid());
create policy companies_insert on public.companies for insert to authenticated
    with check (owner_user_id = auth.uid());
create policy companies_update on public.companies for update to authenticated
    using (public.is_company_owner(id))
    with check (public.is_company_owner(id));

-- company_members: a member reads their own row; staff managers read and manage the other staff rows, never the
-- owner's and never their own, and grant no role or right beyond their own.
create policy company_members_select on public.company_members for select to authenticated
    using (user_id = auth.uid() or public.has_company_permission(company_id, 'can_manage_employees'));
create policy company_members_update on public.company_members for update to authenticated
    using (public.has_company_permission(company_id, 'can_manage_employees')
           and role <> 'owner' and user_id <> auth.uid())
    with check (user_id <> auth.uid()
                and public.can_grant_member_access(company_id, role, can_view_statistics, can_view_prices,
                                                   can_manage_customers, can_manage_inventory, can_edit_orders,
                                                   can_manage_internal_production, can_manage_employees));
create policy company_members_delete on public.company_members for delete to authenticated
    using (public.has_company_permission(company_id, 'can_manage_employees') and role <> 'owner');

-- company_invites: staff managers create invitations within their own rights; the staff-account function reads
-- them with service rights.
create policy company_invites_select on public.company_invites for select to authenticated
    using (public.has_company_permission(company_id, 'can_manage_employees'));
create policy company_invites_insert on public.company_invites for insert to authenticated
    with check (public.can_grant_member_access(company_id, role, can_view_statistics, can_view_prices,
                                               can_manage_customers, can_manage_inventory, can_edit_orders,
                                               can_manage_internal_production, can_manage_employees));

-- legal_acceptances: one's own row only.
create policy legal_acceptances_own on public.legal_acceptances for all to authenticated
    using (user_id = auth.uid())
    with check (user_id = auth.uid());

create policy invoice_accountant_grants_select on public.invoice_accountant_grants for select to authenticated
    using (public.is_company_owner(company_id));

-- Company records: members read; writers need the flag of the area.
do $$
declare
    rule record;
begin
    for rule in
        select * from (values
            ('customers', 'can_manage_customers'),
            ('paint_suppliers', 'can_manage_inventory'),
            ('powders', 'can_manage_inventory'),
            ('powder_purchase_orders', 'can_manage_inventory'),
            ('workshop_suppliers', 'can_manage_inventory'),
            ('applicators', 'can_manage_inventory')) as r(tbl, flag)
    loop
        execute format($f$create policy %1$s_select on public.%1$I for select to authenticated
                          using (public.is_company_member(company_id))$f$, rule.tbl);
        execute format($f$create policy %1$s_insert on public.%1$I for insert to authenticated
                          with check (public.has_company_permission(company_id, %2$L))$f$, rule.tbl, rule.flag);
        execute format($f$create policy %1$s_update on public.%1$I for update to authenticated
                          using (public.has_company_permission(company_id, %2$L))
                          with check (public.has_company_permission(company_id, %2$L))$f$, rule.tbl, rule.flag);
        execute format($f$create policy %1$s_delete on public.%1$I for delete to authenticated
                          using (public.has_company_permission(company_id, %2$L))$f$, rule.tbl, rule.flag);
    end loop;
end
$$;

create policy inventory_movements_select on public.inventory_movements for select to authenticated
    using (public.has_company_permission(company_id, 'can_manage_inventory'));

-- Orders and their rows: members read; order editors write, internal orders only with internal production.
create policy orders_select on public.orders for select to authenticated
    using (public.is_company_member(company_id));
create policy orders_insert on public.orders for insert to authenticated
    with check (public.has_company_permission(company_id, 'can_edit_orders')
                and (not is_internal or public.has_company_permission(company_id, 'can_manage_internal_production')));
create policy orders_update on public.orders for update to authenticated
    using (public.can_write_order(company_id, id))
    with check (public.has_company_permission(company_id, 'can_edit_orders')
                and (not is_internal or public.has_company_permission(company_id, 'can_manage_internal_production')));
create policy orders_delete on public.orders for delete to authenticated
    using (public.can_write_order(company_id, id));

create policy order_items_select on public.order_items for select to authenticated
    using (public.is_company_member(company_id));
create policy order_items_insert on public.order_items for insert to authenticated
    with check (public.can_write_order(company_id, order_id));
create policy order_items_update on public.order_items for update to authenticated
    using (public.can_write_order(company_id, order_id))
    with check (public.can_write_order(company_id, order_id));
create policy order_items_delete on public.order_items for delete to authenticated
    using (public.can_write_order(company_id, order_id));

create policy order_photos_select on public.order_photos for select to authenticated
    using (public.is_company_member(company_id));
create policy order_photos_insert on public.order_photos for insert to authenticated
    with check (public.is_company_member(company_id));
create policy order_photos_update on public.order_photos for update to authenticated
    using (public.is_company_member(company_id))
    with check (public.is_company_member(company_id));

create policy quality_issues_select on public.quality_issues for select to authenticated
    using (public.is_company_member(company_id));
create policy quality_issues_insert on public.quality_issues for insert to authenticated
    with check (public.is_company_member(company_id));

create policy outbound_sms_drafts_insert on public.outbound_sms_drafts for insert to authenticated
    with check (public.is_company_member(company_id));

-- Read-only for members; written by RPC functions.
create policy coating_runs_select on public.coating_runs for select to authenticated
    using (public.is_company_member(company_id));
create policy order_activity_history_select on public.order_activity_history for select to authenticated
    using (public.is_company_member(company_id));
create policy order_assignments_select on public.order_assignments for select to authenticated
    using (public.is_company_member(company_id));
create policy order_workspace_select on public.order_workspace for select to authenticated
    using (public.is_company_member(company_id));

-- Company-wide settings kept by the owner.
create policy order_templates_select on public.order_templates for select to authenticated
    using (public.is_company_member(company_id));
create policy order_templates_insert on public.order_templates for insert to authenticated
    with check (public.is_company_owner(company_id));
create policy order_templates_update on public.order_templates for update to authenticated
    using (public.is_company_owner(company_id))
    with check (public.is_company_owner(company_id));

create policy order_release_settings_select on public.order_release_settings for select to authenticated
    using (public.is_company_member(company_id));
create policy order_release_settings_insert on public.order_release_settings for insert to authenticated
    with check (public.is_company_owner(company_id));
create policy order_release_settings_update on public.order_release_settings for update to authenticated
    using (public.is_company_owner(company_id))
    with check (public.is_company_owner(company_id));

create policy installation_appointments_select on public.installation_appointments for select to authenticated
    using (public.has_company_permission(company_id, 'can_manage_internal_production'));

create policy business_production_access_select on public.business_production_access for select to authenticated
    using (public.is_company_owner(company_id));
create policy business_production_records_select on public.business_production_records for select to authenticated
    using (public.is_company_owner(company_id)
           or exists (select 1 from public.business_production_access a
                      where a.company_id = business_production_records.company_id and a.user_id = auth.uid()));

-- Invoices belong to the owner.
create policy sales_invoices_select on public.sales_invoices for select to authenticated
    using (public.is_company_owner(company_id));
create policy invoice_events_select on public.invoice_events for select to authenticated
    using (public.is_company_owner(company_id));
create policy invoice_settings_select on public.invoice_settings for select to authenticated
    using (public.is_company_owner(company_id));

-- Platform-wide content.
create policy business_partners_select on public.business_partners for select to authenticated using (true);
create policy supplier_advertisements_select on public.supplier_advertisements for select to authenticated
    using (true);
create policy platform_notifications_select on public.platform_notifications for select to authenticated
    using (target_company_id is null or public.is_company_member(target_company_id));

-- Support: one's own requests and their replies.
create policy support_requests_select on public.support_requests for select to authenticated
    using (user_id = auth.uid());
create policy support_requests_insert on public.support_requests for insert to authenticated
    with check (user_id = auth.uid() and (company_id is null or public.is_company_member(company_id)));
create policy support_replies_select on public.support_replies for select to authenticated
    using (exists (select 1 from public.support_requests r
                   where r.id = support_replies.request_id and r.user_id = auth.uid()));
