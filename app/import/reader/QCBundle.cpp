#include "app/import/reader/QCBundle.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"

#include <mutex>

OBBundle* QCBundle() {
    static std::once_flag once;
    static OBBundle* bundle = nullptr;
    std::call_once(once, [] {
        bundle = OBBundle::bundleForClass(OBRegistry::shared().classNamed("QCBundleLookupClass"));
        // Kept for the process: the lookup's bundle lives as long as its class.
        if (bundle) bundle->obRetain();
    });
    return bundle;
}
