#pragma once

#include <QString>

#include <exception>

namespace tinctoria {

// What the imports show for a failure: the readers' and checks' own Polish sentences as they are (a damaged file is
// the user's to fix, not a technical fault), everything else as any other action's failure.
QString importFailureText(const std::exception& error);

} // namespace tinctoria
