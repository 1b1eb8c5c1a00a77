#pragma once

#include "base/Json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

class InvoiceRegisterStateBase;
struct WorkshopData;

// What the "Ustawienia faktur" dialog holds while it is open: the eleven field texts, the three choices, the
// messages under the fields, the saving flag and the error line. A save writes only the dialog's own keys, over the
// settings as the backend holds them at that moment, and refuses when another device changed one of them since
// the register loaded its settings: the catalogue, cycles, logo and checks saved meanwhile elsewhere stay.
class InvoiceSettingsDialogState : public QObject {
    Q_OBJECT
public:
    InvoiceSettingsDialogState(InvoiceRegisterStateBase& register_, const WorkshopData& company,
                               QObject* parent = nullptr);

    QString text(const QString& key) const { return m_texts.value(key); }
    void setText(const QString& key, const QString& text);
    const QString& numberingMode() const noexcept { return m_numberingMode; }
    void setNumberingMode(const QString& mode);
    const QString& vat() const noexcept { return m_vat; }
    void setVat(const QString& vat);
    const QString& method() const noexcept { return m_method; }
    void setMethod(const QString& method);
    // The four methods, with a stored fifth one kept.
    const QStringList& methodChoices() const noexcept { return m_methodChoices; }
    QString numberingExample() const;

    // The message under a field after the last save attempt, none when it passed.
    std::optional<QString> fieldError(const QString& key) const;
    bool saving() const noexcept { return m_saving; }
    const std::optional<QString>& errorText() const noexcept { return m_error; }

    // "Zapisz ustawienia": checks every field (a failure stops with the messages under the fields), then stores
    // the dialog's keys. True once they are stored: the dialog closes. A failure sets the error line.
    QCoro::Task<bool> save();

signals:
    void changed();

private:
    InvoiceRegisterStateBase& m_register;
    QHash<QString, QString> m_texts;
    QHash<QString, QString> m_fieldErrors;
    QString m_numberingMode;
    QString m_vat;
    QString m_method;
    QStringList m_methodChoices;
    bool m_saving = false;
    std::optional<QString> m_error;
};

} // namespace tinctoria
