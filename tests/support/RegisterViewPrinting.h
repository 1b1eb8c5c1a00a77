#pragma once
// Failing comparisons of register views print them as their view file would hold them.

#include "register/RegisterViewFile.h"

#include <ostream>

namespace tinctoria {

inline void PrintTo(const RegisterView& view, std::ostream* os) { *os << encodeRegisterView(view).toStdString(); }

} // namespace tinctoria
