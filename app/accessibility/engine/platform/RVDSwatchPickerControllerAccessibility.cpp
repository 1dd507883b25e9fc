// A swatch picker pages its swatch grids side by side: after it loads, shows,
// settles on or loads a page, every grid forgets its elements and all but the
// current page's are hidden, then the screen is told its layout changed. On a
// phone its scroll view speaks its position horizontally.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/UXScrollView+RVAccessibility.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>

namespace {

OBClass* category = nullptr;

// The picker's grids (and its first scroll view), found in its view, in page order: left to right.
struct PickerViews {
    std::vector<UXView*> grids;
    UXScrollView* scrollView = nullptr;
};

PickerViews pickerViews(OBObject* self) {
    PickerViews found;
    const OBClass* gridClass = obClassNamed("RVDSwatchGridView");
    std::vector<UXView*> stack;
    if (auto* view = dynamic_cast<UXView*>(rvaxValueForKey(self, "view").object().get())) stack.push_back(view);
    for (size_t seen = 0; !stack.empty() && seen < 4096; ++seen) {
        UXView* v = stack.back();
        stack.pop_back();
        if (gridClass && v->obClass()->isSubclassOf(gridClass)) {
            found.grids.push_back(v);
            continue;
        }
        if (!found.scrollView) found.scrollView = dynamic_cast<UXScrollView*>(v);
        for (const Ref<UXView>& sub : v->subviews()) stack.push_back(sub.get());
    }
    auto x = [](const UXView* v) { return v->convertRect_toView(v->bounds(), nullptr).origin.x; };
    std::stable_sort(found.grids.begin(), found.grids.end(), [&](const UXView* a, const UXView* b) { return x(a) < x(b); });
    return found;
}

void refresh(OBObject* self) {
    Ref<OBObject> pages = rvaxValueForKey(self, "pageControl").object();
    const int64_t current = pages ? rvaxIntegerValueForKey(pages.get(), "currentPage") : 0;
    const PickerViews views = pickerViews(self);
    static const OBSel invalidate = obSel("rvaxInvalidateSwatchElements"), hide = obSel("setAccessibilityElementsHidden:");
    for (size_t i = 0; i < views.grids.size(); ++i) {
        UXView* grid = views.grids[i];
        if (obRespondsToSelector(grid, invalidate)) obSend<void>(grid, invalidate);
        obSend<void>(grid, hide, int64_t(i) != current);
    }
    if (views.scrollView && PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone) rvaxSetScrollStatusPrefersHorizontal(views.scrollView, true);
    RVAccessibilityPostLayoutChangedNotification();
}

template <class... A>
void after(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
    refresh(self);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDSwatchPickerControllerAccessibility);

void obRegisterRVDSwatchPickerControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDSwatchPickerControllerAccessibility", "RVDSwatchPickerController");
    d.method("viewDidLoad", +[](OBObject* self, OBSel sel) { after(self, sel); })
        .method("viewDidAppear:", +[](OBObject* self, OBSel sel, bool animated) { after(self, sel, animated); })
        .method("scrollViewDidEndDecelerating:", +[](OBObject* self, OBSel sel, OBObject* scrollView) { after(self, sel, scrollView); })
        // A page loaded late (its grid made when first scrolled near) is refreshed the same way.
        .method("p_loadPageAtIndex:", +[](OBObject* self, OBSel sel, uint64_t page) { after(self, sel, page); });
    category = d.categoryClass();
}
