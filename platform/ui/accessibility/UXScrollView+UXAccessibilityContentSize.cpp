// A scroll view's content size as the accessibility runtime reports it ("_accessibilityContentSize"):
// what page-position announcements divide the content by.
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"

namespace {

GFSize contentSize(OBObject* self, OBSel) { return static_cast<UXScrollView*>(self)->contentSize(); }

}  // namespace

OB_REGISTERS_FN(uxRegisterScrollViewAccessibilityContentSize);

void uxRegisterScrollViewAccessibilityContentSize(OBRegistry& r) {
    r.extend<UXScrollView>().function("_accessibilityContentSize", contentSize);
}
