#pragma once
// Two or more side-by-side segments of which exactly one is selected and carries a check mark.

#include "orders/BillingVocabulary.h"

#include <QList>
#include <QWidget>

class QPushButton;

namespace tinctoria {

class ChoiceSegments : public QWidget {
    Q_OBJECT
public:
    ChoiceSegments(const QString& name, QWidget* parent = nullptr);

    // Rebuilds the segments only when the choices differ.
    void setChoices(const QList<billing::Choice>& choices, const QString& selected);
    QPushButton* segment(const QString& value) const;

signals:
    void chosen(QString value);

private:
    QList<billing::Choice> m_choices;
    QList<QPushButton*> m_buttons;
};

} // namespace tinctoria
