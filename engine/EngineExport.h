#pragma once
// Symbols of the engine library that the runner, the plug-ins and the application library use.

#include <QtCore/qglobal.h>

#if defined(TINCTORIA_ENGINE_LIBRARY)
#define TINCTORIA_ENGINE_EXPORT Q_DECL_EXPORT
#else
#define TINCTORIA_ENGINE_EXPORT Q_DECL_IMPORT
#endif
