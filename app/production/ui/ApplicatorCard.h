#pragma once
// One applicator of the register: the model's photograph (or a device icon), name, model and notes, the options
// menu, the service contact with its call button, and the Polish manual or the note that none is confirmed.

#include "records/Applicator.h"

#include <QFrame>

namespace tinctoria {

class ApplicatorCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int cardWidth = 330;

    explicit ApplicatorCard(const Applicator& applicator, QWidget* parent = nullptr);

signals:
    // "edit" or "delete", from the options menu; tapping the title area asks for "edit" too.
    void menuAction(const QString& value);
    void callRequested();
    void manualRequested(const QString& slug);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_title = nullptr;
};

inline const QString applicatorMissingManualText =
    QStringLiteral("Brak potwierdzonej dokumentacji tego modelu. Sprawdź nazwę producenta i dokładne oznaczenie "
                   "urządzenia.");

} // namespace tinctoria
