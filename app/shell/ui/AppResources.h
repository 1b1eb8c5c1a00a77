#pragma once

namespace tinctoria {

// Makes the application's compiled-in resources (theme, icons, logo, legal texts, fonts) reachable. The resources
// live in a static library, whose registration the linker would otherwise drop; safe to call more than once.
void initAppResources();

} // namespace tinctoria
