-- Tables of the public schema as the desktop client reads and writes them.
--
-- Conventions:
--   * ids default to gen_random_uuid(); the device makes most of them itself and sends them along;
--   * texts the client reads as "" when absent default to '' so that rows written by other clients read alike;
--   * every company-owned table carries company_id (row-level security and the realtime filter rely on it);
--   * references between company records carry the company too ((x_id, company_id) → (id, company_id)), so a
--     row can never point at another company's order, customer, paint or supplier;
--   * columns whose key order the client shows or compares as text are json, not jsonb.

-- Companies and their people ---------------------------------------------------------------------------------------

create table public.companies (
    id                      uuid primary key default gen_random_uuid(),
    name                    text not null,
    owner_user_id           uuid not null references auth.users (id),
    tax_id                  text not null default '',
    address                 text not null default '',
    phone                   text not null default '',
    email                   text not null default '',
    vat_rate                numeric not null default 23,
    powder_kg_per_m2        numeric not null default 0.25,
    powder_kg_per_wheel     numeric not null default 0,
    fuel_cost_per_m2        numeric not null default 0,
    labor_cost_per_m2       numeric not null default 0,
    currency                text not null default 'PLN',
    area_unit               text not null default 'm²',
    weight_unit             text not null default 'kg',
    logo_path               text not null default '',
    menu_preferences        jsonb not null default '{}'::jsonb,
    order_form_preferences  jsonb not null default '{}'::jsonb,
    created_at              timestamptz not null default now(),
    updated_at              timestamptz not null default now()
);

create table public.company_members (
    company_id                      uuid not null references public.companies (id) on delete cascade,
    user_id                         uuid not null references auth.users (id) on delete cascade,
    role                            text not null default 'worker' check (role in ('owner', 'manager', 'worker')),
    display_name                    text not null default '',
    can_view_statistics             boolean not null default false,
    can_view_prices                 boolean not null default false,
    can_manage_customers            boolean not null default true,
    can_manage_inventory            boolean not null default false,
    can_edit_orders                 boolean not null default true,
    can_manage_internal_production  boolean not null default false,
    can_manage_employees            boolean not null default false,
    staff_login_code                text unique,
    created_at                      timestamptz not null default now(),
    primary key (company_id, user_id)
);
create index company_members_user_id_idx on public.company_members (user_id);

create table public.company_invites (
    code                            text primary key check (code ~ '^[A-HJ-NP-Z2-9]{10}$'),
    company_id                      uuid not null references public.companies (id) on delete cascade,
    role                            text not null default 'worker' check (role in ('manager', 'worker')),
    can_view_statistics             boolean not null default false,
    can_view_prices                 boolean not null default false,
    can_manage_customers            boolean not null default true,
    can_manage_inventory            boolean not null default false,
    can_edit_orders                 boolean not null default true,
    can_manage_internal_production  boolean not null default false,
    can_manage_employees            boolean not null default false,
    created_by                      uuid default auth.uid() references auth.users (id) on delete set null,
    created_at                      timestamptz not null default now(),
    expires_at                      timestamptz not null default now() + interval '7 days',
    used_at                         timestamptz,
    used_by                         uuid references auth.users (id) on delete set null
);

create table public.legal_acceptances (
    user_id                   uuid primary key references auth.users (id) on delete cascade,
    terms_version             text,
    privacy_version           text,
    accepted_terms_at         timestamptz,
    accepted_privacy_at       timestamptz,
    optional_product_updates  boolean not null default false,
    updated_at                timestamptz not null default now()
);

create table public.invoice_accountant_grants (
    id               uuid primary key default gen_random_uuid(),
    company_id       uuid not null references public.companies (id) on delete cascade,
    email            text not null,
    grantee_user_id  uuid references auth.users (id) on delete cascade,
    valid_until      date not null,
    revoked_at       timestamptz,
    created_at       timestamptz not null default now()
);

-- Customers, paints and suppliers ----------------------------------------------------------------------------------

create table public.customers (
    id               uuid primary key default gen_random_uuid(),
    company_id       uuid not null references public.companies (id) on delete cascade,
    name             text not null,
    tax_id           text not null default '',
    address          text not null default '',
    phone            text not null default '',
    email            text not null default '',
    notes            text not null default '',
    default_rate_m2  numeric default 0,
    created_at       timestamptz not null default now(),
    updated_at       timestamptz not null default now(),
    constraint customers_id_company_id_key unique (id, company_id)
);
create index customers_company_id_idx on public.customers (company_id);

create table public.paint_suppliers (
    id              uuid primary key default gen_random_uuid(),
    company_id      uuid not null references public.companies (id) on delete cascade,
    name            text not null,
    contact_person  text not null default '',
    phone           text not null default '',
    email           text not null default '',
    notes           text not null default '',
    logo_id         text not null default '',
    tax_id          text not null default '',
    address         text not null default '',
    created_at      timestamptz not null default now(),
    constraint paint_suppliers_id_company_id_key unique (id, company_id)
);
create index paint_suppliers_company_id_idx on public.paint_suppliers (company_id);

create table public.powders (
    id                   uuid primary key default gen_random_uuid(),
    company_id           uuid not null references public.companies (id) on delete cascade,
    product_name         text not null,
    ral_color            text not null,
    finish               text not null default '',
    quantity_kg          numeric not null default 0,
    minimum_kg           numeric not null default 0,
    unit_cost            numeric not null default 0,
    is_primer            boolean not null default false,
    category             text not null default 'powder',
    supplier_id          uuid,
    sample_image_base64  text not null default '' check (length(sample_image_base64) <= 65536),
    created_at           timestamptz not null default now(),
    updated_at           timestamptz not null default now(),
    constraint powders_id_company_id_key unique (id, company_id),
    -- A deleted supplier card must not block the queued delete that removes it.
    constraint powders_supplier_id_fkey foreign key (supplier_id, company_id)
        references public.paint_suppliers (id, company_id) on delete set null (supplier_id)
);
create index powders_company_id_idx on public.powders (company_id);

create table public.powder_purchase_orders (
    id           uuid primary key default gen_random_uuid(),
    company_id   uuid not null references public.companies (id) on delete cascade,
    supplier_id  uuid not null,
    powder_id    uuid,
    ral_color    text not null default '',
    finish       text not null default '',
    notes        text not null default '',
    quantity_kg  numeric not null,
    status       text not null default 'draft',
    created_at   timestamptz not null default now(),
    constraint powder_purchase_orders_supplier_id_fkey foreign key (supplier_id, company_id)
        references public.paint_suppliers (id, company_id),
    constraint powder_purchase_orders_powder_id_fkey foreign key (powder_id, company_id)
        references public.powders (id, company_id) on delete set null (powder_id)
);
create index powder_purchase_orders_company_id_idx on public.powder_purchase_orders (company_id);

create table public.workshop_suppliers (
    id              uuid primary key default gen_random_uuid(),
    company_id      uuid not null references public.companies (id) on delete cascade,
    name            text not null,
    category        text not null default 'Inne',
    contact_person  text not null default '',
    phone           text not null default '',
    email           text not null default '',
    website         text not null default '',
    tax_id          text not null default '',
    address         text not null default '',
    notes           text not null default '',
    preferred       boolean not null default false,
    created_at      timestamptz not null default now()
);
create index workshop_suppliers_company_id_idx on public.workshop_suppliers (company_id);

create table public.applicators (
    id                     uuid primary key default gen_random_uuid(),
    company_id             uuid not null references public.companies (id) on delete cascade,
    name                   text not null,
    manufacturer           text,
    model                  text not null default '',
    notes                  text not null default '',
    service_contact_name   text not null default '',
    service_contact_phone  text not null default '',
    created_at             timestamptz not null default now()
);
create index applicators_company_id_idx on public.applicators (company_id);

create table public.inventory_movements (
    id                 uuid primary key default gen_random_uuid(),
    company_id         uuid not null references public.companies (id) on delete cascade,
    powder_id          uuid not null,
    movement_type      text not null,
    quantity_delta_kg  numeric not null,
    note               text,
    operation_id       uuid,
    created_at         timestamptz not null default now(),
    constraint inventory_movements_powder_id_fkey foreign key (powder_id, company_id)
        references public.powders (id, company_id) on delete cascade
);
create index inventory_movements_powder_id_idx on public.inventory_movements (powder_id, created_at desc);

-- Orders -----------------------------------------------------------------------------------------------------------

create table public.orders (
    id                                 uuid primary key default gen_random_uuid(),
    company_id                         uuid not null references public.companies (id) on delete cascade,
    order_number                       text not null,
    customer_id                        uuid,
    walk_in_name                       text not null default '',
    walk_in_phone                      text not null default '',
    received_at                        timestamptz not null default now(),
    status                             text not null default 'accepted',
    is_internal                        boolean not null default false,
    is_wheel_renovation                boolean not null default false,
    requires_stripping                 boolean not null default false,
    requires_cnc_turning               boolean not null default false,
    accepted_by_name                   text not null default '',
    weight_kg                          numeric,
    internal_notes                     text not null default '',
    coating_measurements               jsonb not null default '[]'::jsonb
                                           check (jsonb_typeof(coating_measurements) = 'array'
                                                  and jsonb_array_length(coating_measurements) <= 100),
    due_at                             timestamptz,
    collected_at                       timestamptz,
    payment_due_at                     date,
    revenue_gross                      numeric not null default 0,
    painting_price_per_m2              numeric not null default 0,
    painting_price_per_item            numeric not null default 0,
    painting_billing_mode              text not null default 'm2',
    add_vat                            boolean not null default false,
    fuel_used                          numeric not null default 0,
    fuel_unit                          text not null default 'm³',
    powder_cost                        numeric not null default 0,
    energy_cost                        numeric not null default 0,
    labor_cost                         numeric not null default 0,
    other_cost                         numeric not null default 0,
    amount_paid                        numeric not null default 0,
    payment_status                     text not null default 'unpaid',
    requires_sandblasting              boolean not null default false,
    sandblasting_price_per_m2          numeric not null default 0,
    sandblasting_hourly_rate           numeric not null default 0,
    sandblasting_hours                 numeric not null default 0,
    sandblasting_billing_mode          text not null default 'm2',
    requires_surface_preparation       boolean not null default false,
    surface_preparation_billing_mode   text not null default 'm2',
    surface_preparation_price_per_m2   numeric not null default 0,
    surface_preparation_hourly_rate    numeric not null default 0,
    surface_preparation_hours          numeric not null default 0,
    requires_primer                    boolean not null default false,
    primer_price_per_m2                numeric not null default 0,
    primer_price_per_item              numeric not null default 0,
    primer_billing_mode                text not null default 'm2',
    primer_powder_id                   uuid,
    primer_powder_kg                   numeric not null default 0,
    requires_topcoat                   boolean not null default true,
    requires_clearcoat                 boolean not null default false,
    clearcoat_price_per_m2             numeric not null default 0,
    clearcoat_price_per_item           numeric not null default 0,
    clearcoat_billing_mode             text not null default 'm2',
    clearcoat_powder_id                uuid,
    clearcoat_powder_kg                numeric not null default 0,
    reserved_powder_id                 uuid,
    reserved_powder_kg                 numeric not null default 0,
    created_at                         timestamptz not null default now(),
    updated_at                         timestamptz not null default now(),
    constraint orders_company_id_order_number_key unique (company_id, order_number),
    constraint orders_customer_id_fkey foreign key (customer_id, company_id)
        references public.customers (id, company_id),
    -- A deleted paint card must not block the queued delete that removes it: the order just loses the paint.
    constraint orders_primer_powder_id_fkey foreign key (primer_powder_id, company_id)
        references public.powders (id, company_id) on delete set null (primer_powder_id),
    constraint orders_clearcoat_powder_id_fkey foreign key (clearcoat_powder_id, company_id)
        references public.powders (id, company_id) on delete set null (clearcoat_powder_id),
    constraint orders_reserved_powder_id_fkey foreign key (reserved_powder_id, company_id)
        references public.powders (id, company_id) on delete set null (reserved_powder_id),
    -- Target of the (order_id, company_id) references of the order's own rows.
    constraint orders_id_company_id_key unique (id, company_id)
);

create table public.order_items (
    id          uuid primary key default gen_random_uuid(),
    company_id  uuid not null references public.companies (id) on delete cascade,
    order_id    uuid not null,
    name        text not null,
    quantity    integer not null default 1 check (quantity > 0),
    area_m2     numeric not null check (area_m2 >= 0),
    ral_color   text not null default '',
    shape       text not null default 'manual',
    finish      text not null default '',
    material    text not null default '',
    created_at  timestamptz not null default now(),
    constraint order_items_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);
create index order_items_order_id_idx on public.order_items (order_id);
create index order_items_company_id_idx on public.order_items (company_id);

create table public.coating_runs (
    id              uuid primary key default gen_random_uuid(),
    company_id      uuid not null references public.companies (id) on delete cascade,
    order_id        uuid not null,
    created_at      timestamptz not null default now(),
    area_m2         numeric default 0,
    powder_used_kg  numeric default 0,
    operation_id    uuid unique,
    constraint coating_runs_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);
create index coating_runs_company_id_idx on public.coating_runs (company_id, created_at desc);

create table public.order_photos (
    id            uuid primary key default gen_random_uuid(),
    company_id    uuid not null references public.companies (id) on delete cascade,
    order_id      uuid not null,
    storage_path  text not null,
    photo_type    text not null default 'received',
    created_at    timestamptz not null default now(),
    constraint order_photos_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);
create index order_photos_order_id_idx on public.order_photos (order_id, created_at desc);

create table public.quality_issues (
    id               uuid primary key default gen_random_uuid(),
    company_id       uuid not null references public.companies (id) on delete cascade,
    order_id         uuid not null,
    issue_type       text not null default 'defect',
    description      text not null default '',
    extra_powder_kg  numeric not null default 0,
    extra_cost       numeric not null default 0,
    created_at       timestamptz not null default now(),
    constraint quality_issues_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);

create table public.order_activity_history (
    id          uuid primary key default gen_random_uuid(),
    company_id  uuid not null references public.companies (id) on delete cascade,
    order_id    uuid not null,
    event_type  text not null,
    actor_name  text,
    summary     text,
    details     jsonb,
    created_at  timestamptz not null default now()
);
create index order_activity_history_company_idx on public.order_activity_history (company_id, created_at desc);

create table public.outbound_sms_drafts (
    id           uuid primary key default gen_random_uuid(),
    company_id   uuid not null references public.companies (id) on delete cascade,
    order_id     uuid not null,
    customer_id  uuid,
    phone        text not null,
    message      text not null,
    status       text not null default 'pending',
    sent_at      timestamptz,
    created_by   uuid default auth.uid(),
    created_at   timestamptz not null default now()
);

-- Work organisation ------------------------------------------------------------------------------------------------

create table public.order_templates (
    id             uuid primary key default gen_random_uuid(),
    company_id     uuid not null references public.companies (id) on delete cascade,
    name           text not null check (length(name) <= 120),
    configuration  jsonb not null default '{}'::jsonb check (jsonb_typeof(configuration) = 'object'),
    archived       boolean not null default false,
    created_at     timestamptz not null default now(),
    updated_at     timestamptz not null default now()
);
create index order_templates_company_id_idx on public.order_templates (company_id);

create table public.order_assignments (
    company_id        uuid not null references public.companies (id) on delete cascade,
    order_id          uuid not null,
    assigned_user_id  uuid not null,
    assigned_name     text not null,
    assigned_at       timestamptz not null default now(),
    primary key (company_id, order_id),
    constraint order_assignments_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);

create table public.order_workspace (
    company_id    uuid not null references public.companies (id) on delete cascade,
    order_id      uuid not null,
    work_status   text not null default 'pending',
    hold_reason   text not null default '' check (length(hold_reason) <= 300),
    location      text not null default '' check (length(location) <= 120),
    color_ok      boolean not null default false,
    quantity_ok   boolean not null default false,
    packing_ok    boolean not null default false,
    quality_note  text not null default '' check (length(quality_note) <= 1000),
    revision      integer not null default 0,
    updated_name  text not null default '',
    updated_at    timestamptz not null default now(),
    primary key (company_id, order_id),
    constraint order_workspace_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);

create table public.order_release_settings (
    company_id           uuid primary key references public.companies (id) on delete cascade,
    require_quality      boolean not null default false,
    require_photo        boolean not null default false,
    require_measurement  boolean not null default false
);

create table public.installation_appointments (
    company_id     uuid not null references public.companies (id) on delete cascade,
    order_id       uuid not null,
    revision       integer not null default 0,
    details        jsonb not null default '{}'::jsonb,
    last_mutation  text,
    primary key (company_id, order_id),
    constraint installation_appointments_order_id_fkey foreign key (order_id, company_id)
        references public.orders (id, company_id) on delete cascade
);

-- Production records -----------------------------------------------------------------------------------------------

create table public.business_production_access (
    company_id  uuid not null references public.companies (id) on delete cascade,
    user_id     uuid not null references auth.users (id) on delete cascade,
    can_edit    boolean not null default false,
    primary key (company_id, user_id)
);

create table public.business_production_records (
    company_id  uuid not null references public.companies (id) on delete cascade,
    id          uuid not null,
    kind        text not null,
    data        json not null default '{}'::json,
    revision    integer not null default 0,
    generation  integer not null default 0,
    updated_at  timestamptz not null default now(),
    primary key (company_id, id)
);

-- Invoices ---------------------------------------------------------------------------------------------------------

create table public.sales_invoices (
    id          uuid primary key,
    company_id  uuid not null references public.companies (id) on delete cascade,
    -- An invoiced order must stay: its delete is refused through this named constraint.
    order_id    uuid constraint sales_invoices_order_id_fkey references public.orders (id) on delete restrict,
    state       text not null default 'draft',
    number      text not null default '',
    kind        text not null default 'invoice',
    revision    integer not null default 0,
    payload     json not null,
    created_at  timestamptz not null default now(),
    updated_at  timestamptz not null default now()
);
create index sales_invoices_company_id_idx on public.sales_invoices (company_id, updated_at desc);

create table public.invoice_events (
    id          uuid primary key default gen_random_uuid(),
    company_id  uuid not null references public.companies (id) on delete cascade,
    invoice_id  uuid not null,
    event       text not null,
    number      text not null default '',
    created_at  timestamptz not null default now()
);

create table public.invoice_settings (
    company_id  uuid primary key references public.companies (id) on delete cascade,
    payload     json not null default '{}'::json,
    updated_at  timestamptz not null default now()
);

-- Platform-wide content --------------------------------------------------------------------------------------------

create table public.business_partners (
    id             uuid primary key default gen_random_uuid(),
    name           text not null,
    description    text,
    logo_url       text not null default '',
    website_url    text not null default '',
    active         boolean not null default true,
    display_order  integer not null default 0
);

create table public.supplier_advertisements (
    id             uuid primary key default gen_random_uuid(),
    supplier_name  text not null,
    headline       text not null,
    body           text not null default '',
    image_url      text not null default '',
    target_url     text not null default '',
    button_label   text not null default 'Zobacz ofertę',
    display_order  integer not null default 0,
    created_at     timestamptz not null default now()
);

create table public.platform_notifications (
    id                 uuid primary key default gen_random_uuid(),
    title              text not null,
    message            text not null,
    target_company_id  uuid references public.companies (id) on delete cascade,
    created_at         timestamptz not null default now()
);

create table public.support_requests (
    id               uuid primary key default gen_random_uuid(),
    user_id          uuid not null default auth.uid() references auth.users (id) on delete cascade,
    company_id       uuid references public.companies (id) on delete set null,
    request_type     text not null default 'question',
    subject          text not null check (length(btrim(subject)) > 0),
    message          text not null check (length(btrim(message)) > 0),
    contact_email    text not null default '',
    attachment_path  text,
    status           text not null default 'Nowe',
    created_at       timestamptz not null default now()
);

create table public.support_replies (
    id          uuid primary key default gen_random_uuid(),
    request_id  uuid not null references public.support_requests (id) on delete cascade,
    message     text not null,
    is_admin    boolean not null default false,
    created_at  timestamptz not null default now()
);
create index support_replies_request_id_idx on public.support_replies (request_id, created_at);
