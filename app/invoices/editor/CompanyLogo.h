#pragma once
// The workshop's logo on new sales documents: a PNG or JPG chosen by the owner, reduced to a small PNG and kept in
// the invoice settings under "invoiceLogo" as Base64 text.

#include "records/PickedFile.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria {

class InvoiceRegisterStateBase;

inline constexpr qint64 maxLogoFileBytes = 10000000;
inline constexpr qint64 maxLogoPixels = 16000000;
inline constexpr qint64 maxLogoPngBytes = 50000;

// The platform's open dialog for one file of the given extensions; none when cancelled.
using LogoFilePicker = std::function<QCoro::Task<std::optional<PickedFile>>(QStringList)>;

// The PNG to store for the picture's bytes: at its own size when its longer side is at most 512 pixels, else
// reduced to a longer side of 512, 256, 128 or 64 pixels, the first whose PNG holds at most 50,000 bytes. Throws
// StateError "Wybierz PNG lub JPG do 10 MB." for no bytes or more than 10,000,000, "Logo może mieć maksymalnie 16
// milionów pikseli." for a bigger picture (known from its header, before anything is decoded) and "Nie udało się
// przygotować logo. Wybierz prostszy obraz." when no size fits; data that is no picture throw FormatError.
QByteArray prepareLogoImage(const QByteArray& bytes);

// "Logo lakierni na fakturach": the open dialog for PNG and JPG, the file's size checked before it is read, the
// picture prepared and stored as the settings' "invoiceLogo". False when nothing was chosen, true once stored;
// a refusal throws with the text to show.
QCoro::Task<bool> chooseCompanyLogo(InvoiceRegisterStateBase& register_, LogoFilePicker pick);

// The message after a stored logo.
QString companyLogoSavedText();

} // namespace tinctoria
