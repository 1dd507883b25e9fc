/*
 * Finds the program's caches folder through the file manager and offers the function as a class
 * method of the application class.
 */
#include "platform/frameworks/vxcommoncore/UXApplication+VXAdditions.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS_FN(vxRegisterApplicationAdditions);

std::string applicationCacheDirectory() {
    return OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory);
}

void vxRegisterApplicationAdditions(OBRegistry& r) {
    // extend adds to the class's existing registration, so the toolkit needs no knowledge of this
    // method.
    r.extend<UXApplication>().classMethod("applicationCacheDirectory", &applicationCacheDirectory);
}
