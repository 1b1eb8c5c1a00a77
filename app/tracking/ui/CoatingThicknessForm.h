#pragma once
// "Nowy pomiar powłoki": the gauge readings of one new coating thickness measurement of an order, place by place,
// with the range the product's datasheet asks for. The measurement's id and time are fixed when the form opens, so
// a retried save sends the same measurement again rather than a second one.

#include "base/Instant.h"
#include "records/Order.h"
#include "tracking/CoatingThickness.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;
class CountedTextField;
class DialogFrame;

class CoatingThicknessForm : public QDialog {
    Q_OBJECT
public:
    CoatingThicknessForm(AppStore& store, Order order, QWidget* parent = nullptr);

    const QString& measurementId() const noexcept { return m_id; }
    bool saving() const noexcept { return m_saving; }
    qsizetype pointCount() const noexcept { return m_rows.size(); }
    // "Dodaj punkt pomiarowy" and a row's "Usuń punkt".
    void addPoint();
    void removePoint(qsizetype index);
    void reject() override;
    // "Zapisz pomiar".
    QCoro::Task<void> save();

private:
    struct PointRow {
        QWidget* box;
        QLineEdit* place;
        QLineEdit* reading;
        QToolButton* remove;
        QLabel* placeError;
        QLabel* readingError;
    };
    void addPointRow(const QString& place);
    CoatingThicknessFields fields() const;
    void showErrors();
    void render();

    AppStore& m_store;
    Order m_order;
    QString m_id;
    Instant m_measuredAt;
    bool m_saving = false;
    // Field errors show only once a save was asked for.
    bool m_checked = false;
    DialogFrame* m_frame;
    CountedTextField* m_inspector;
    CountedTextField* m_device;
    QWidget* m_pointsBox;
    QVBoxLayout* m_points;
    QList<PointRow> m_rows;
    QPushButton* m_addPoint;
    QLineEdit* m_minimum;
    QLineEdit* m_maximum;
    QLabel* m_minimumError;
    QLabel* m_maximumError;
    CountedTextField* m_notes;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace tinctoria
