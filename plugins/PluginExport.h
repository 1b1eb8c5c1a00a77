#pragma once
// The registration function each plug-in library exports to the runner.

#include <QtCore/qglobal.h>

#if defined(TINCTORIA_PLUGIN_LIBRARY)
#define TINCTORIA_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define TINCTORIA_PLUGIN_EXPORT Q_DECL_IMPORT
#endif
