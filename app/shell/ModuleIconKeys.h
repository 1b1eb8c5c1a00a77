#pragma once

#include <QString>

namespace tinctoria {

// The module icon drawn for a main-menu page.
QString moduleIconKeyForPage(int pageId);

} // namespace tinctoria
