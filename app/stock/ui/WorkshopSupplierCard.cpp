/*
 * Builds one supplier card that can be refilled for any firm. The constructor lays out the widgets
 * and connects the buttons once; setSupplier() then stores a copy of the firm, sets the texts and
 * hides whatever the firm has no data for. The button handlers read that stored copy at the moment
 * of the click, so a refilled card speaks for its new firm. The card itself neither edits, deletes
 * nor opens anything: it emits a signal and leaves the work to its owner.
 */
#include "stock/ui/WorkshopSupplierCard.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingLabel.h"
#include "stock/WorkshopSupplierDirectory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Shared by the edit and delete buttons. The fixed 40 by 40 button is twice the size of its icon
// in each direction, which leaves a wider area to click. The parent owns the button.
QToolButton* cardIconButton(const QString& objectName, const QString& icon, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setIcon(appIcon(icon, colors::primary));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Leaves the card without a firm: until setSupplier() is called the buttons would send an empty
// record, so it has to be filled before it is shown.
WorkshopSupplierCard::WorkshopSupplierCard(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("workshop-supplier-card"));
    makeRaisedCard(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 14);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* shop = new QLabel(this);
    shop->setFixedSize(44, 44);
    shop->setAlignment(Qt::AlignCenter);
    shop->setPixmap(iconPixmap(QStringLiteral("business"), colors::blue, 24, devicePixelRatioF()));
    // The radius is half of the 44 pixel side, which turns the square label into a circle.
    shop->setStyleSheet(QStringLiteral("background: #E3EAFB; border-radius: 22px;"));
    top->addWidget(shop, 0, Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = new WrappingLabel(this);
    m_name->setObjectName(QStringLiteral("workshop-supplier-name"));
    m_name->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 900; font-size: 17px;"));
    // The name takes all the spare width, so the star stays at its right edge, and a hidden star
    // leaves its space to the name.
    nameRow->addWidget(m_name, 1);
    m_star = new QLabel(QStringLiteral("★"), this);
    m_star->setObjectName(QStringLiteral("workshop-supplier-preferred"));
    m_star->setToolTip(QStringLiteral("Preferowany dostawca"));
    m_star->setStyleSheet(QStringLiteral("color: #E0A800; font-size: 18px;"));
    nameRow->addWidget(m_star, 0, Qt::AlignTop);
    titles->addLayout(nameRow);
    m_category = new CachedTextLabel(this);
    m_category->setObjectName(QStringLiteral("workshop-supplier-category"));
    m_category->setProperty("textRole", QStringLiteral("secondary"));
    titles->addWidget(m_category);
    top->addLayout(titles, 1);

    auto* edit = cardIconButton(QStringLiteral("workshop-supplier-edit"), QStringLiteral("edit"),
                                QStringLiteral("Edytuj"), this);
    auto* remove = cardIconButton(QStringLiteral("workshop-supplier-delete"), QStringLiteral("delete"),
                                  QStringLiteral("Usuń"), this);
    top->addWidget(edit, 0, Qt::AlignTop);
    top->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(top);

    m_details = new WrappingLabel(this);
    m_details->setObjectName(QStringLiteral("workshop-supplier-details"));
    column->addWidget(m_details);

    m_contacts = new QWidget(this);
    auto* row = new WrapLayout(8, 8, m_contacts);
    // Captures by reference, which holds because it is called only inside this constructor. The
    // order of the calls is the order of the buttons in the row.
    const auto contactButton = [&](const char* name, const QString& icon, const QString& label) {
        auto* button = new QPushButton(appIcon(icon, colors::primary), label, m_contacts);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
        return button;
    };
    m_call = contactButton("workshop-supplier-call", QStringLiteral("phone"), QStringLiteral("Zadzwoń"));
    m_sms = contactButton("workshop-supplier-sms", QStringLiteral("sms"), QStringLiteral("SMS"));
    m_email = contactButton("workshop-supplier-email", QStringLiteral("mail"), QStringLiteral("E-mail"));
    m_web = contactButton("workshop-supplier-web", QStringLiteral("web"), QStringLiteral("Strona"));
    column->addWidget(m_contacts);

    connect(edit, &QToolButton::clicked, this, [this] { emit editRequested(m_supplier); });
    connect(remove, &QToolButton::clicked, this, [this] { emit deleteRequested(m_supplier); });
    // Calling and texting send the same phone number and differ only in the scheme.
    connect(m_call, &QPushButton::clicked, this,
            [this] { emit contactRequested(m_supplier.phone, SupplierContactScheme::Tel); });
    connect(m_sms, &QPushButton::clicked, this,
            [this] { emit contactRequested(m_supplier.phone, SupplierContactScheme::Sms); });
    connect(m_email, &QPushButton::clicked, this,
            [this] { emit contactRequested(m_supplier.email, SupplierContactScheme::Mailto); });
    connect(m_web, &QPushButton::clicked, this,
            [this] { emit contactRequested(m_supplier.website, SupplierContactScheme::Https); });
}

// Sets every widget that depends on the firm on each call, to hidden as well as to visible,
// because the card may have shown another firm before. A step skipped here would leave that firm's
// text or button on the card.
void WorkshopSupplierCard::setSupplier(const WorkshopSupplier& supplier)
{
    m_supplier = supplier;
    setProperty("supplierId", supplier.id);
    m_name->setText(supplier.name);
    m_star->setVisible(supplier.preferred);
    m_category->setText(supplierCategoryOf(supplier));

    // Blank fields give no line, so the details have no empty rows: without a contact person but
    // with an address and notes, the text is two lines, the address first. Trimming serves only
    // the test; the text is shown as it was stored.
    QStringList lines;
    if (!supplier.contactPerson.trimmed().isEmpty())
        lines.append(QStringLiteral("Kontakt: ") + supplier.contactPerson);
    for (const QString& text : {supplier.address, supplier.notes}) {
        if (!text.trimmed().isEmpty())
            lines.append(text);
    }
    m_details->setText(lines.join(QLatin1Char('\n')));
    m_details->setVisible(!lines.isEmpty());

    // A field holding only spaces counts as missing. The phone decides about two buttons, calling
    // and texting.
    const bool phone = !supplier.phone.trimmed().isEmpty();
    const bool email = !supplier.email.trimmed().isEmpty();
    const bool web = !supplier.website.trimmed().isEmpty();
    m_call->setVisible(phone);
    m_sms->setVisible(phone);
    m_email->setVisible(email);
    m_web->setVisible(web);
    // The whole row goes when no contact is left, so the column keeps no gap for it. A firm with
    // only a web site keeps the row with that single button.
    m_contacts->setVisible(phone || email || web);
}

} // namespace tinctoria
