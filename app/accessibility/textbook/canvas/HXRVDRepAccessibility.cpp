// Every engine rep on a textbook canvas: left out and no element when its canvas's owner filters reps not
// on the page and it is not; its frame clipped to the screen when the owner asks; pressable reps
// activated through the canvas controller; flags other categories set to hide reps or their children.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Handed to each super call so that the search goes on past this category; it is set at the end of
// registration.
OBClass* category = nullptr;
// Keys for values stored on a rep. The addresses tell them apart, so each needs its own variable
// although all hold zero.
const char kHideChildReps = 0, kHideElement = 0, kDisableIgnoredTest = 0, kGroupDuplicate = 0;

Ref<OBObject> canvasControllerOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxInteractiveCanvasController")); }

// True when the rep's screen frame has an area and meets the visible bounds. The frame is asked
// for by message, so it may already be clipped: a rep wholly off the screen then has a zero frame
// and fails at the first test.
bool isVisibleOnPage(OBObject* self, OBSel) {
    const GFRect frame = obSend<GFRect>(self, obSel("accessibilityFrame"));
    // Written as a negated test so that a size that is not a number fails too.
    if (!(frame.size.width > 0 && frame.size.height > 0)) return false;
    const std::optional<GFRect> visible = hxaxVisibleBoundsOfRep(self);
    // Without known bounds the rep counts as not visible, whereas accessibilityFrame below then
    // leaves the frame whole.
    return visible && GFRectIntersectsRect(frame, *visible);
}

// The engine's frame, cut to the visible bounds only when the owner asks. A frame from 950 to 1050
// against a screen ending at 1000 comes out 50 wide.
GFRect accessibilityFrame(OBObject* self, OBSel sel) {
    const GFRect frame = RVAccessibilitySuperOr<GFRect>(GFRectZero, category, self, sel);
    Ref<OBObject> icc = canvasControllerOf(self);
    if (!hxaxCanvasControllerSaysForRep(icc.get(), "hxaxShouldClipRepAccessibilityFrameToVisibleBounds:", self)) return frame;
    const std::optional<GFRect> visible = hxaxVisibleBoundsOfRep(self);
    if (!visible) return frame;
    const GFRect clipped = GFRectIntersection(frame, *visible);
    // Rectangles that do not meet give the null rectangle, which is not the zero one; callers
    // compare with zero, so it is turned into that.
    return GFRectIsNull(clipped) ? GFRectZero : clipped;
}

bool filtersReps(OBObject* self) { return hxaxCanvasControllerSays(canvasControllerOf(self).get(), "hxaxShouldFilterOutNonVisibleReps"); }

// The engine's refusal is final; the page filter can only take elements away, never add one.
bool isAccessibilityElement(OBObject* self, OBSel sel) {
    if (!RVAccessibilitySuperOr<bool>(true, category, self, sel)) return false;
    // With the filter off the visibility test is not run at all, which spares the frame
    // conversions.
    return !filtersReps(self) || obSend<bool>(self, obSel("hxaxIsVisibleOnPage"));
}

// The same condition as for being an element, so a rep that is filtered out does not load children
// the reader could reach on their own.
bool isReadyToLoadChildren(OBObject* self, OBSel) { return !filtersReps(self) || obSend<bool>(self, obSel("hxaxIsVisibleOnPage")); }

// Asked by message: a derived category may hide its children for good (page dots, quiz answers).
bool hidesChildReps(OBObject* rep) {
    // A rep whose class lacks the method is judged by the stored flag alone.
    static const OBSel sel = obSel("hxaxShouldHideChildReps");
    return obRespondsToSelector(rep, sel) ? obSend<bool>(rep, sel) : __RVAccessibilityGetAssociatedBool(rep, &kHideChildReps);
}

// Appends this rep's children to the collection, or nothing when they are hidden. What the
// collection already held is returned untouched in both cases.
OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    if (hidesChildReps(self)) return collection;
    // The super call gets an empty array, not the collection, so that the page filter sees only
    // this rep's own children and cannot drop entries others have put in.
    OBArray loaded = RVAccessibilitySuperOr<OBArray>({}, category, self, sel, OBArray{});
    for (OBValue& child : hxaxChildrenFilteredForPage(canvasControllerOf(self).get(), std::move(loaded))) collection.push_back(std::move(child));
    return collection;
}

// The protocol is checked before the key is read, since a rep outside it need not have such a
// value.
bool wantsPressAction(OBObject* self, OBSel) {
    return obConformsToProtocol(self, "HXWPressableRep") && rvaxBoolValueForKey(self, "wantsPressAction");
}

// Returns true only once the press has been handed to the textbook's controller. A rep that is not
// pressable, has no controller, or sits under a controller of another kind returns false, which
// tells the reader that nothing was activated.
bool pressRep(OBObject* self, OBSel) {
    if (!obSend<bool>(self, obSel("hxaxIsRepPressable"))) return false;
    Ref<OBObject> icc = canvasControllerOf(self);
    OBObject* textbook = icc ? rvaxTextCast("HXInteractiveCanvasControllerAccessibility", icc.get(), false) : nullptr;
    if (!textbook) return false;
    obSend<void>(textbook, obSel("hxaxPressableRepWasPressedAtActivationPoint:"), self);
    return true;
}

// The nearest rep of the type going up the parents, starting with the rep itself: a rep that is
// already of the type is its own answer. A null type gives null.
Ref<OBObject> ancestorOfType(OBObject* self, OBSel, OBClass* type) {
    if (!type) return nullptr;
    Ref<OBObject> at(self);
    // The depth limit ends the walk even if the parent links should form a ring.
    for (int depth = 0; at && depth < UXAccessibility::MaximumDepth; ++depth) {
        if (obIsKindOfClass(at.get(), type)) return at;
        at = rvaxValueForKey(at.get(), "parentRep").object();
    }
    return nullptr;
}

// When no class of that name is registered the type is null, so the search ends at once and the
// answer is false.
bool isFlowModeRep(OBObject* self, OBSel) { return bool(ancestorOfType(self, {}, obClassNamed("HXFlowPageRep"))); }

// The default behind hxaxIsElementIgnored, which asks for it by message, so a derived category can
// replace either one.
bool baseIsElementIgnored(OBObject* self, OBSel) {
    if (__RVAccessibilityGetAssociatedBool(self, &kHideElement)) return true;
    return false;  // the disabled test, a flow page and every other rep: shown
}

// While the reader needs elements, the children of a rep that hides them are not hit targets.
bool allowHitTestingOfChildren(OBObject*, OBSel, OBObject* rep) {
    // With no reader at work both branches answer true, so ordinary touches reach the children
    // even of a hidden rep. A null rep is never a reason to refuse.
    const bool needs = RVAccessibility::sharedInstance()->needsAccessibilityElements();
    if (rep && UXAccessibility::elementsHidden(rep)) return !needs;
    return !needs || !(rep && hidesChildReps(rep));
}

// The canvas owner when it acts as a page controller; null without a controller, without an owner,
// or when the owner does not adopt the protocol.
Ref<OBObject> pageController(OBObject* self, OBSel) {
    Ref<OBObject> icc = canvasControllerOf(self);
    Ref<OBObject> owner = icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxDelegate")) : nullptr;
    return owner && obConformsToProtocol(owner.get(), "HXAccessibilityPageController") ? owner : nullptr;
}

// One getter and one setter serve all the flags. The key is a template argument, so each flag gets
// a plain function that can be registered without capturing anything; both must be given the same
// key to form a pair.
template <const char* Key>
bool getFlag(OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, Key); }
template <const char* Key>
void setFlag(OBObject* self, OBSel, bool on) { __RVAccessibilitySetAssociatedBool(self, Key, on); }

}  // namespace

OB_REGISTERS_FN(obRegisterHXRVDRepAccessibility);

// Runs once, whoever calls it first: the page, image and container categories derive from this one.
void obRegisterHXRVDRepAccessibility(OBRegistry& r) {
    static bool done = false;
    if (done) return;
    done = true;
    // The two methods are required here and supplied below, where the category adopts the
    // protocol.
    r.protocol("HXRVDRepAccessibilityExtras").required<bool()>("hxaxPressRep").required<bool()>("hxaxIsRepPressable");
    RVAccessibilitySafeCategoryDefinition d("HXRVDRepAccessibility", "RVDRep", hxaxEngineBase("RVDRepAccessibility"));
    d.method("hxaxShouldHideChildReps", &getFlag<&kHideChildReps>)
        .method("hxaxSetShouldHideChildReps:", &setFlag<&kHideChildReps>)
        .method("hxaxShouldHideElement", &getFlag<&kHideElement>)
        .method("hxaxSetShouldHideElement:", &setFlag<&kHideElement>)
        .method("hxaxShouldDisableElementIgnoredTest", &getFlag<&kDisableIgnoredTest>)
        .method("hxaxSetShouldDisableElementIgnoredTest:", &setFlag<&kDisableIgnoredTest>)
        .method("hxaxDuplicateRepInGroupWidgetEmbeddedCanvas", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kGroupDuplicate); })
        .method("hxaxSetDuplicateRepInGroupWidgetEmbeddedCanvas:",
                +[](OBObject* self, OBSel, OBObject* rep) { __RVAccessibilitySetAssociatedObject(self, &kGroupDuplicate, rep); })
        .method("hxaxAbsolutePageIndex", +[](OBObject*, OBSel) { return uint64_t(OBNotFound); })
        .method("hxaxIsVisibleOnPage", &isVisibleOnPage)
        .method("hxaxParentRep", +[](OBObject* self, OBSel) {
            // A parent that does not carry this category becomes null, so callers can send the
            // result any message defined here.
            Ref<OBObject> parent = obSend<Ref<OBObject>>(self, obSel("rvaxParentRep"));
            return Ref<OBObject>(parent ? rvaxTextCast("HXRVDRepAccessibility", parent.get()) : nullptr);
        })
        .method("rvaxLayoutDescription", +[](OBObject*, OBSel) { return std::string(); })
        .classMethod("hxaxRepShouldAllowHitTestingOfChildren:", &allowHitTestingOfChildren)
        .method("hxaxIsRepPressable", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("_hxaxRepWantsPressAction")); })
        .method("_hxaxRepWantsPressAction", &wantsPressAction)
        .method("hxaxPressRep", &pressRep)
        .method("hxaxPageController", &pageController)
        .method("_axAllowsSubElementHitTesting", +[](OBObject*, OBSel) { return false; })
        .method("_axAncestorRepOfType:", &ancestorOfType)
        .method("_axIsFlowModeRep", &isFlowModeRep)
        .method("_axBaseIsElementIgnored", &baseIsElementIgnored)
        .method("hxaxIsElementIgnored", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("_axBaseIsElementIgnored")); })
        .method("rvaxIsReadyToLoadChildren", &isReadyToLoadChildren)
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("isAccessibilityElement", &isAccessibilityElement)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return std::string(); })
        .method("_accessibilityIncludeDuringContentReading", +[](OBObject*, OBSel) { return false; })
        .method("_accessibilitySupportsActivateAction", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("hxaxIsRepPressable")); })
        .method("accessibilityActivate", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("hxaxPressRep")); })
        .method("accessibilityFrame", &accessibilityFrame)
        // A rep another category hides (the summary page's silent half) is passed over with its children.
        .method("accessibilityElementsHidden", +[](OBObject* self, OBSel sel) {
            // The flag is looked at first and can only add hiding: with it off, the engine's own
            // answer stands.
            return __RVAccessibilityGetAssociatedBool(self, &kHideElement) || RVAccessibilitySuperOr<bool>(false, category, self, sel);
        })
        .adopts("HXRVDRepAccessibilityExtras");
    // Must be set before any rep is asked, as the functions above pass it to their super calls.
    category = d.categoryClass();
}
