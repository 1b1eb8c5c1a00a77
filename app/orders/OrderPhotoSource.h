#pragma once

#include "base/Errors.h"
#include "records/PickedPhoto.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tinctoria {

// The platform refused or failed to hand over a picture; code() is the platform's own error code.
class PhotoSourceError : public AppError {
public:
    PhotoSourceError(QString code, QString message)
        : AppError(std::move(message))
        , m_code(std::move(code))
    {
    }
    const QString& code() const noexcept { return m_code; }

private:
    QString m_code;
};

// Where pictures come from on this device: one chosen picture (none when the user cancelled), and the pictures of a
// camera capture the system interrupted (a desktop has no camera capture to resume, so none). A missing picker
// means the host has no file dialogs: the screens then offer no picking.
struct PhotoSource {
    std::function<QCoro::Task<std::optional<PickedPhoto>>()> pickImage;
    std::function<QCoro::Task<QList<PickedPhoto>>()> retrieveLostPhotos;

    bool canPick() const { return static_cast<bool>(pickImage); }
};

// The intake panel's text for a failed pick: the platform's access refusal, another platform failure, a refused
// picture's own text, or the general failure that keeps the form.
QString intakePhotoFailureText(const std::exception_ptr& failure);

} // namespace tinctoria
