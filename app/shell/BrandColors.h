#pragma once
// The product's six brand colours (the brand stripe shows all six; the page menu uses them as accents) and the
// theme's own colours.

#include <QColor>

namespace tinctoria::colors {

inline const QColor cyan{0x00, 0xB8, 0xED};
inline const QColor blue{0x16, 0x56, 0xE8};
inline const QColor violet{0x58, 0x30, 0xD6};
inline const QColor magenta{0xF0, 0x00, 0x83};
inline const QColor orange{0xFF, 0x70, 0x10};
inline const QColor yellow{0xFF, 0xBD, 0x00};

inline const QColor primary{0x17, 0x1E, 0x26};
inline const QColor secondaryText{0x51, 0x5B, 0x64};
inline const QColor outline{0xDB, 0xE0, 0xE4};
inline const QColor error{0xB3, 0x20, 0x45};
inline const QColor notice{0x0B, 0x70, 0x56};

} // namespace tinctoria::colors
