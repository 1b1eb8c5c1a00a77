#pragma once
// One firm of the suppliers directory: shop icon, name with a gold star for a preferred firm, category, contact
// lines, the contact buttons its data allows, and "Edytuj" / "Usuń". A card is filled again for another firm rather
// than made anew, so typing in the search reuses the cards in view.

#include "records/WorkshopSupplier.h"
#include "stock/SupplierContactLink.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace tinctoria {

class WorkshopSupplierCard : public QFrame {
    Q_OBJECT
public:
    explicit WorkshopSupplierCard(QWidget* parent = nullptr);

    void setSupplier(const WorkshopSupplier& supplier);
    const WorkshopSupplier& supplier() const noexcept { return m_supplier; }

signals:
    void editRequested(const WorkshopSupplier& supplier);
    void deleteRequested(const WorkshopSupplier& supplier);
    void contactRequested(const QString& value, SupplierContactScheme scheme);

private:
    WorkshopSupplier m_supplier;
    QLabel* m_name;
    QLabel* m_star;
    QLabel* m_category;
    QLabel* m_details;
    QWidget* m_contacts;
    QPushButton* m_call;
    QPushButton* m_sms;
    QPushButton* m_email;
    QPushButton* m_web;
};

} // namespace tinctoria
