/*
 * Builds the card of one supplier once, from the values passed in, and has no way to update it
 * afterwards: a changed supplier needs a new tile. The tile keeps no copy of the record and takes
 * no action itself. Clicks leave it as signals, the ordering ones with their channel, and the
 * owner must know which supplier the tile stands for.
 */
#include "stock/ui/PaintSupplierTile.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "stock/ui/SupplierLogoTile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

PaintSupplierTile::PaintSupplierTile(const PaintSupplier& supplier, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("paint-supplier-tile"));
    // Lets the tile be matched to its supplier from outside, since the record is not stored.
    setProperty("supplierId", supplier.id);
    makeRaisedCard(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new SupplierLogoTile(supplier.logoId, 52, this));
    auto* name = new QLabel(supplier.name, this);
    name->setObjectName(QStringLiteral("paint-supplier-name"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 900; font-size: 17px;"));
    top->addWidget(name, 1);
    column->addLayout(top);
    // The prefix is added only to a phone that is not empty, so the test below drops the whole
    // line: "123" becomes "tel. 123", while no phone gives no line.
    for (const QString& text :
         {supplier.contactPerson, supplier.phone.isEmpty() ? QString() : QStringLiteral("tel. ") + supplier.phone}) {
        if (text.isEmpty())
            continue;
        auto* line = new QLabel(text, this);
        line->setProperty("textRole", QStringLiteral("secondary"));
        line->setWordWrap(true);
        column->addWidget(line);
    }

    auto* actions = new QWidget(this);
    auto* row = new WrapLayout(8, 8, actions);
    const struct {
        const char* name;
        QString label;
        QString channel;
        QString icon;
    } orders[] = {
        {"paint-supplier-order-sms", QStringLiteral("Zamów przez SMS"), QStringLiteral("sms"), QStringLiteral("sms")},
        {"paint-supplier-order-email", QStringLiteral("Zamów przez e-mail"), QStringLiteral("email"),
         QStringLiteral("mail")}};
    for (const auto& order : orders) {
        auto* button = new QPushButton(appIcon(order.icon, colors::primary), order.label, actions);
        button->setObjectName(QLatin1String(order.name));
        row->addWidget(button);
        // The channel is copied into the lambda, because the local table is gone long before a
        // click.
        connect(button, &QPushButton::clicked, this, [this, channel = order.channel] { emit orderRequested(channel); });
    }
    auto* edit = new QToolButton(actions);
    edit->setObjectName(QStringLiteral("paint-supplier-edit"));
    edit->setToolTip(QStringLiteral("Edytuj dostawcę"));
    edit->setIcon(appIcon(QStringLiteral("edit"), colors::primary));
    edit->setIconSize(QSize(20, 20));
    edit->setFixedSize(48, 48);
    edit->setAutoRaise(true);
    row->addWidget(edit);
    connect(edit, &QToolButton::clicked, this, &PaintSupplierTile::editRequested);
    column->addWidget(actions);
}

} // namespace tinctoria
