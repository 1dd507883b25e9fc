#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"

#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"

OBObject* hxaxCastToCategoryOrTarget(std::string_view categoryName, std::string_view targetClassName, OBObject* object) {
    if (!object) return nullptr;
    if (obClassNamed(categoryName)) return rvaxTextCast(categoryName, object, false);
    OBClass* target = obClassNamed(targetClassName);
    return target && obIsKindOfClass(object, target) ? object : nullptr;
}
