/*
 * Small builders for the wrapped labels, busy bar and centred column of the KSeF pages; created
 * widgets belong to the parent passed in.
 */
#include "einvoicing/ui/KsefPageText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tinctoria {

QLabel* ksefPageText(const QString& text, QWidget* parent, const char* role)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Without a role the property stays unset.
    if (role)
        label->setProperty("textRole", QString::fromLatin1(role));
    return label;
}

QLabel* ksefPageBoldText(const QString& text, QWidget* parent)
{
    QLabel* label = ksefPageText(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

QProgressBar* ksefBusyBar(const QString& objectName, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // An empty range makes Qt show an endless busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    return bar;
}

void placeKsefColumn(QVBoxLayout* bodyLayout, QWidget* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The side stretches get only what the column cannot use: a column capped at 760 in a row of
    // 1000 leaves 120 on each side.
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    bodyLayout->addLayout(row);
}

} // namespace tinctoria
