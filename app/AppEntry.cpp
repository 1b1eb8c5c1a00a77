// The application library's entry: the engine calls it once, after the runner registered the plug-ins.

#include "engine/AppEntry.h"
#include "base/FreedMemory.h"
#include "engine/AppBinding.h"
#include "root/ui/AppStartup.h"

TINCTORIA_APP_ENTRY(binding)
{
    tinctoria::useFewAllocatorHeaps();
    tinctoria::startApplication(binding);
}
