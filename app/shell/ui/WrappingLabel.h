#pragma once

#include "shell/ui/CachedTextLabel.h"

namespace tinctoria {

// A word-wrapped label of plain text. A layout asks a wrapped label for its height at a width several times per
// pass (its minimum and its preferred height, through each enclosing layout); this one measures each width once
// until the text or anything the measure depends on changes.
class WrappingLabel : public CachedTextLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace tinctoria
