/*
 * Holds the per-view settings that a host can give a scroll view, each as an associated value
 * under its own key. Typed functions serve C++ callers, and registration adds a getter and a
 * setter selector for each setting to the scroll view class. Both routes share the keys and so the
 * values. Nothing here changes how the view scrolls or speaks: the settings take effect where they
 * are read.
 */
#include "app/accessibility/engine/platform/UXScrollView+RVAccessibility.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"

namespace {

// One key per setting, told apart by address, so a new setting needs a variable of its own.
const char kFormat = 0, kContentInset = 0, kDelay = 0, kHorizontal = 0, kIgnorePageControl = 0, kDisabled = 0;

// With the key as a template argument, each setting gets its own plain function that needs no
// captured state and can be made into a method directly.
template <const char* Key>
bool getBool(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, Key); }
template <const char* Key>
void setBool(OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, Key, v); }

}  // namespace

std::string rvaxScrollStatusFormatString(const UXScrollView* v) {
    return __RVAccessibilityGetAssociatedValue(v, &kFormat).string();
}
void rvaxSetScrollStatusFormatString(const UXScrollView* v, const std::string& format) {
    // An empty format is stored as no value, so setting "" takes back an earlier format such as
    // "Screen %d of %d" and the getter has no string to give.
    __RVAccessibilitySetAssociatedCopiedObject(v, &kFormat, format.empty() ? OBValue() : OBValue(format));
}
bool rvaxUseContentInset(const UXScrollView* v) { return __RVAccessibilityGetAssociatedBool(v, &kContentInset); }
void rvaxSetUseContentInset(const UXScrollView* v, bool use) { __RVAccessibilitySetAssociatedBool(v, &kContentInset, use); }
double rvaxScrollAnnouncementDelay(const UXScrollView* v) { return __RVAccessibilityGetAssociatedTimeInterval(v, &kDelay); }
// Stores the seconds as given, without a range check. Whoever reads the delay decides what counts:
// with -1 the platform's own delay stays in use, with 1.5 that value replaces it.
void rvaxSetScrollAnnouncementDelay(const UXScrollView* v, double s) { __RVAccessibilitySetAssociatedTimeInterval(v, &kDelay, s); }
bool rvaxScrollStatusPrefersHorizontal(const UXScrollView* v) { return __RVAccessibilityGetAssociatedBool(v, &kHorizontal); }
// Kept as a preference for horizontal, while the platform's question is about vertical, so the
// answer to that question is the opposite of this flag.
void rvaxSetScrollStatusPrefersHorizontal(const UXScrollView* v, bool p) {
    __RVAccessibilitySetAssociatedBool(v, &kHorizontal, p);
}
bool rvaxShouldIgnoreSiblingPageControl(const UXScrollView* v) {
    return __RVAccessibilityGetAssociatedBool(v, &kIgnorePageControl);
}
// With the flag set, the status no longer comes from a sibling page control and the scroll view
// gives its own.
void rvaxSetShouldIgnoreSiblingPageControl(const UXScrollView* v, bool i) {
    __RVAccessibilitySetAssociatedBool(v, &kIgnorePageControl, i);
}
// Phrased as "disabled" so that a view on which nothing was set keeps scrolling enabled.
bool rvaxIsScrollingDisabled(const UXScrollView* v) { return __RVAccessibilityGetAssociatedBool(v, &kDisabled); }
void rvaxSetScrollingDisabled(const UXScrollView* v, bool d) { __RVAccessibilitySetAssociatedBool(v, &kDisabled, d); }

OB_REGISTERS_FN(obRegisterUXScrollViewRVAccessibility);

void obRegisterUXScrollViewRVAccessibility(OBRegistry&) {
    OBClass* scroll = obClassOf<UXScrollView>();
    auto add = [scroll](const char* selector, const OBImp* imp) { scroll->addMethod(obSel(selector), imp); };
    add("rvaxScrollStatusFormatString", obImpFromFunction(+[](OBObject* self, OBSel) {
            return rvaxScrollStatusFormatString(static_cast<UXScrollView*>(self));
        }));
    // The format arrives as a string by value and passes through the typed setter, so the rule for
    // empty formats holds for messages too.
    add("rvaxSetScrollStatusFormatString:", obImpFromFunction(+[](OBObject* self, OBSel, std::string format) {
            rvaxSetScrollStatusFormatString(static_cast<UXScrollView*>(self), format);
        }));
    // The flags use the shared templates; a getter and its setter must name the same key, or a
    // value would be written in one place and read from another.
    add("rvaxUseContentInset", obImpFromFunction(&getBool<&kContentInset>));
    add("rvaxSetUseContentInset:", obImpFromFunction(&setBool<&kContentInset>));
    add("rvaxScrollAnnouncementDelay", obImpFromFunction(+[](OBObject* self, OBSel) {
            return __RVAccessibilityGetAssociatedTimeInterval(self, &kDelay);
        }));
    // Goes to the storage directly with the same key as the typed function, so both see one delay.
    add("rvaxSetScrollAnnouncementDelay:", obImpFromFunction(+[](OBObject* self, OBSel, double seconds) {
            __RVAccessibilitySetAssociatedTimeInterval(self, &kDelay, seconds);
        }));
    add("rvaxScrollStatusPrefersHorizontal", obImpFromFunction(&getBool<&kHorizontal>));
    add("rvaxSetScrollStatusPrefersHorizontal:", obImpFromFunction(&setBool<&kHorizontal>));
    add("rvaxShouldIgnoreSiblingPageControl", obImpFromFunction(&getBool<&kIgnorePageControl>));
    add("rvaxSetShouldIgnoreSiblingPageControl:", obImpFromFunction(&setBool<&kIgnorePageControl>));
    add("rvaxIsScrollingDisabled", obImpFromFunction(&getBool<&kDisabled>));
    add("rvaxSetScrollingDisabled:", obImpFromFunction(&setBool<&kDisabled>));
}
