#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/core/OBString.h"

const std::string __VXAccessibilityStringForVariablesSentinel = "__VXAccessibilityStringForVariablesSentinel";

std::string VXAccessibilityBoundedSpokenPart(std::string_view text) {
    // Each UTF-16 code unit takes at least one byte, so a short text needs no count.
    if (text.size() <= VXAccessibilitySpokenPartMaximumLength) return std::string(text);
    if (obUTF16Length(text) <= VXAccessibilitySpokenPartMaximumLength) return std::string(text);
    const OBRange last = obRangeOfComposedCharacterSequenceAtIndex(text, VXAccessibilitySpokenPartMaximumLength);
    const uint64_t end = std::min<uint64_t>(last.location, VXAccessibilitySpokenPartMaximumLength);
    return obSubstringToIndex(text, end);
}

std::string __VXAccessibilityStringForVariables(std::initializer_list<OBValue> items) {
    std::string out;
    bool first = true;
    for (const OBValue& item : items) {
        if (!item.isString()) {
            first = false;
            continue;
        }
        const std::string& text = item.string();
        if (!first && text == __VXAccessibilityStringForVariablesSentinel) break;
        first = false;
        if (text.empty()) continue;
        if (!out.empty()) out += ", ";
        out += VXAccessibilityBoundedSpokenPart(text);
    }
    return out;
}

void VXAccessibilityPerformBlockOnMainThreadAfterDelay(std::function<void()> block, double seconds) {
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(std::move(block), seconds);
}

GFRect vxaxFrameFromBounds(const OBObject* view, GFRect bounds) {
    return rvaxViewFrameFromBounds(dynamic_cast<const UXView*>(view), bounds);
}

GFRect vxaxFrameToBounds(const OBObject* object, GFRect frame) {
    const auto* view = dynamic_cast<const UXView*>(object);
    if (!view) return frame;
    UXWindow* window = view->window();
    GFRect inWindow = window ? window->convertRect_fromWindow(frame, nullptr) : frame;
    return view->convertRect_fromView(inWindow, nullptr);
}

namespace {

template <auto Read>
auto rootRead(OBObject* self, OBSel, std::string key) {
    return Read(self, key);
}

}  // namespace

OB_REGISTERS_FN(obRegisterOBObjectVXAccessibilitySafeCategory);

// The guarded reads as operations of every object, under the common core's names.
void obRegisterOBObjectVXAccessibilitySafeCategory(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    auto add = [root](const char* selector, const OBImp* imp) { root->addMethod(obSel(selector), imp); };
    add("vxaxValueForKey:", obImpFromFunction(&rootRead<&rvaxValueForKey>));
    add("vxaxBoolValueForKey:", obImpFromFunction(&rootRead<&rvaxBoolValueForKey>));
    add("vxaxIntValueForKey:", obImpFromFunction(&rootRead<&rvaxIntValueForKey>));
    add("vxaxIntegerValueForKey:", obImpFromFunction(&rootRead<&rvaxIntegerValueForKey>));
    add("vxaxDoubleValueForKey:", obImpFromFunction(&rootRead<&rvaxDoubleValueForKey>));
    add("vxaxTimeIntervalValueForKey:", obImpFromFunction(&rootRead<&rvaxTimeIntervalValueForKey>));
    add("vxaxGFFloatValueForKey:", obImpFromFunction(&rootRead<&rvaxGFFloatValueForKey>));
    add("vxaxRangeValueForKey:", obImpFromFunction(&rootRead<&rvaxRangeValueForKey>));
    add("vxaxGFRectValueForKey:", obImpFromFunction(&rootRead<&rvaxGFRectValueForKey>));
    add("vxaxFrameFromBounds:",
        obImpFromFunction(+[](OBObject* self, OBSel, GFRect r) { return vxaxFrameFromBounds(self, r); }));
    add("vxaxFrameToBounds:",
        obImpFromFunction(+[](OBObject* self, OBSel, GFRect r) { return vxaxFrameToBounds(self, r); }));
}
