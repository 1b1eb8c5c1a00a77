#pragma once
// The photograph of an applicator model, fitted into a white band of the given size.

#include "production/ApplicatorPreset.h"

class QLabel;
class QWidget;

namespace tinctoria {

QLabel* applicatorPicture(const ApplicatorPreset& preset, int width, int height, QWidget* parent);

} // namespace tinctoria
