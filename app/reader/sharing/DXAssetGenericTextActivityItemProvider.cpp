/*
 * Reuses the inherited message text for activity types that are missing from VXActivity's list.
 */
#include "app/reader/sharing/DXAssetGenericTextActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivity.h"

#include <algorithm>

OB_REGISTERS(DXAssetGenericTextActivityItemProvider);

// The inherited item method asks this override first, so a type found in the list gets an empty
// value from this provider.
bool DXAssetGenericTextActivityItemProvider::supportsActivityType(const std::string& type) {
    const std::vector<std::string>& builtIn = VXActivity::activityTypes();
    return std::find(builtIn.begin(), builtIn.end(), type) == builtIn.end();
}

void DXAssetGenericTextActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetGenericTextActivityItemProvider, DXAssetTextActivityItemProvider>("DXAssetGenericTextActivityItemProvider");
}
