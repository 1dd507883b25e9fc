// A textbook page reads its children column by column, top to bottom within a column, and groups them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXColumnOrder.h"
#include "app/accessibility/textbook/canvas/HXAXHitTestingChildren.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    // The base loads into a fresh array, so only this page's children are put in order. Entries
    // already in collection keep their places at the front.
    OBArray loaded = RVAccessibilitySuperOr<OBArray>({}, category, self, sel, OBArray{});
    std::vector<GFPoint> origins;
    origins.reserve(loaded.size());
    for (const OBValue& child : loaded) {
        Ref<OBObject> element = child.object();
        // A child that is no object still gets an origin, the zero point. Origins and loaded must
        // match index by index, or the order below would pick the wrong children.
        origins.push_back(element ? UXAccessibility::frame(element.get()).origin : GFPoint{});
    }
    // The order is a list of indices into loaded. For origins {300, 10}, {10, 300}, {300, 300},
    // {10, 10} it is 3, 1, 0, 2: the left column downwards, then the right.
    for (size_t i : HXAXColumnOrder::order(origins)) collection.push_back(loaded[i]);
    return collection;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXPageRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXPageRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDRepAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXPageRepAccessibility", "HXPageRep", "HXRVDRepAccessibility");
    // The standard sort is declined below, which leaves the column order made by loadChildren as
    // the reading order.
    d.method("hxaxInfo", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "info").object(); })
        .method("hxaxAbsolutePageIndex", +[](OBObject* self, OBSel) {
            Ref<OBObject> info = rvaxValueForKey(self, "info").object();
            // OBNotFound marks a page without info, because 0 would read as an actual index.
            return info ? rvaxUnsignedIntegerValueForKey(info.get(), "absolutePageIndex") : uint64_t(OBNotFound);
        })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("rvaxShouldSortChildrenUsingStandardAlgorithm", +[](OBObject*, OBSel) { return false; })
        .method("shouldGroupAccessibilityChildren", +[](OBObject*, OBSel) { return true; })
        .method("childRepsForHitTesting", +[](OBObject* self, OBSel sel) { return hxaxChildRepsForHitTesting(category, self, sel); });
    // Both loadChildren and the hit-testing lambda read this variable when called, so it can be
    // set after they are registered.
    category = d.categoryClass();
}
