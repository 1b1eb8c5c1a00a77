#pragma once
// The fixed catalogue of paint manufacturers whose logo a paint supplier can carry.

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

struct PaintManufacturer {
    QString id;
    QString name;
    // The picture among the application's assets ("assets/suppliers/<id>.<ext>"); in the resources under ":/".
    QString assetPath;

    bool operator==(const PaintManufacturer&) const = default;
};

// The twelve entries in the order of the logo drop-down.
const QList<PaintManufacturer>& paintManufacturers();

// The entry with exactly that id; none for the empty id and any other.
std::optional<PaintManufacturer> findPaintManufacturer(const QString& logoId);

} // namespace tinctoria
