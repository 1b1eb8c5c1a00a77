#pragma once
// The tile of a service billed per m² or per hour (sandblasting, surface preparation): its switch and, while it is
// on and prices may be shown, the choice "Za m²" / "Za godzinę", the net rate and in the hourly mode the hours.
// It validates nothing; the form that embeds it owns the check on save.

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tinctoria {

class PriceInput;
class SwitchTile;

class ServicePricingFields : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool)> onEnabledChanged;
        std::function<void(QString)> onModeChanged;
        std::function<void()> onValueChanged;
    };

    ServicePricingFields(const QString& name, const QString& title, const QString& subtitle, const QString& iconName,
                         const QString& rateText, const QString& hoursText, Callbacks callbacks,
                         QWidget* parent = nullptr);

    // Shows the state the form holds; the typed texts are left alone unless they differ.
    void setState(bool enabled, bool showPricing, const QString& mode);
    void setTexts(const QString& rateText, const QString& hoursText);

    QLineEdit* rateEdit() const;
    QLineEdit* hoursEdit() const;

private:
    SwitchTile* m_tile;
    QWidget* m_pricing;
    QPushButton* m_perM2;
    QPushButton* m_perHour;
    PriceInput* m_rate;
    PriceInput* m_hours;
    Callbacks m_callbacks;
};

} // namespace tinctoria
