/*
 * Offers the inherited excerpt text to activity types that VXActivity does not list, such as
 * com.other.app.share.
 */
#include "app/reader/sharing/DXAnnotationGenericTextActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivity.h"

#include <algorithm>

OB_REGISTERS(DXAnnotationGenericTextActivityItemProvider);

bool DXAnnotationGenericTextActivityItemProvider::supportsActivityType(const std::string& type) {
    const std::vector<std::string>& builtIn = VXActivity::activityTypes();
    // Reaching the end means the type was not found, so an unlisted string counts as supported.
    return std::find(builtIn.begin(), builtIn.end(), type) == builtIn.end();
}

void DXAnnotationGenericTextActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAnnotationGenericTextActivityItemProvider, DXAnnotationTextActivityItemProvider>("DXAnnotationGenericTextActivityItemProvider");
}
