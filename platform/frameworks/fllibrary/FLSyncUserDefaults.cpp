/*
 * Reads and writes two on/off switches in the standard user defaults; both getters go through
 * switchOn(), which supplies the default, and the setters store straight under the same keys.
 */
#include "FLSyncUserDefaults.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

OB_REGISTERS(FLSyncUserDefaults);

namespace {

// A key with no stored value counts as on, so the value is fetched first and tested for null. A
// stored false is not null and is read as the user's choice.
bool switchOn(std::string_view key) {
    OBValue value = OBUserDefaults::standardUserDefaults()->objectForKey(key);
    return value.isNull() ? true : OBUserDefaults::standardUserDefaults()->boolForKey(key);
}

}  // namespace

bool FLSyncUserDefaults::isAnnotationSyncEnabled() { return switchOn(kFLSyncUserDefaultsAnnotationSyncKey); }
void FLSyncUserDefaults::setAnnotationSyncEnabled(bool enabled) {
    OBUserDefaults::standardUserDefaults()->setBool(enabled, kFLSyncUserDefaultsAnnotationSyncKey);
}
bool FLSyncUserDefaults::isCollectionSyncEnabled() { return switchOn(kFLSyncUserDefaultsCollectionSyncKey); }
void FLSyncUserDefaults::setCollectionSyncEnabled(bool enabled) {
    OBUserDefaults::standardUserDefaults()->setBool(enabled, kFLSyncUserDefaultsCollectionSyncKey);
}

void FLSyncUserDefaults::obRegister(OBRegistry& r) {
    r.def<FLSyncUserDefaults, OBObject>("FLSyncUserDefaults")
        .classMethod("isAnnotationSyncEnabled", &FLSyncUserDefaults::isAnnotationSyncEnabled)
        .classMethod("isCollectionSyncEnabled", &FLSyncUserDefaults::isCollectionSyncEnabled);
}
