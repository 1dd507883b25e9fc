// The summary page reads either the results or the "checking" notice, whichever shows; the other half is
// silent.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"

namespace {

// Set when registration ends; the three overrides that pass calls on to the widget start from it.
OBClass* category = nullptr;

// Serves both halves, which differ in the rep they pass. The flag goes on the children and not on
// the container, and it is written in both directions, so passing false brings back children
// hidden earlier.
void hideChildren(OBObject*, OBSel, bool hide, OBObject* rep) {
    // A half whose rep could not be found arrives as null and is passed over, leaving the other
    // half to be set as usual.
    if (!rep) return;
    for (const Ref<OBObject>& child : obSend<std::vector<Ref<OBObject>>>(rep, obSel("rvaxChildReps")))
        if (child && obRespondsToSelector(child.get(), obSel("hxaxSetShouldHideElement:")))
            obSend<void>(child.get(), obSel("hxaxSetShouldHideElement:"), hide);
}

// Goes from the summary's layout to the half's own layout by key, then to the rep the canvas has
// for it. A missing layout, canvas or half gives null.
Ref<OBObject> repFor(OBObject* canvas, OBObject* layout, std::string_view key) {
    Ref<OBObject> part = layout ? rvaxValueForKey(layout, key).object() : nullptr;
    if (!canvas || !part) return nullptr;
    return hxaxCastAsCategory("RVDContainerRepAccessibility", "RVDContainerRep",
                              hxaxSafeSend(canvas, "repForLayout:", {OBValue(part)}));
}

// Run at each point where the page may have changed or is about to be read. It works from the
// current values and keeps none, so running it again with nothing changed does no harm.
void configureIgnorance(OBObject* self, OBSel) {
    Ref<OBObject> layout = obSend<Ref<OBObject>>(self, obSel("rvaxLayout"));
    Ref<OBObject> canvas = obSend<Ref<OBObject>>(self, obSel("rvaxCanvas"));
    // Without both there is no way to reach the halves, so the children keep the flags they had.
    if (!layout || !canvas) return;
    Ref<OBObject> results = repFor(canvas.get(), layout.get(), "resultsLayout");
    Ref<OBObject> checking = repFor(canvas.get(), layout.get(), "checkingLayout");
    Ref<OBObject> owner = rvaxValueForKey(layout.get(), "delegate").object();
    // Read from the layout's delegate. With no delegate the results count as not shown, so the
    // "checking" notice is the half that is read.
    const bool showsResults = owner && rvaxBoolValueForKey(owner.get(), "reviewSummaryShouldShowResults");
    OBProtocol* extras = obProtocolNamed("HXWReviewSummaryRepAccessibilityExtras");
    // The two calls get opposite flags, so one half is silent while the other reads: with results
    // shown, the results get false and the notice gets true.
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, obSel("hxaxShouldIgnore:resultsRep:"), extras))
        obSend<void>(self, obSel("hxaxShouldIgnore:resultsRep:"), !showsResults, results.get());
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, obSel("hxaxShouldIgnore:checkingRep:"), extras))
        obSend<void>(self, obSel("hxaxShouldIgnore:checkingRep:"), showsResults, checking.get());
}

// Super loads its own information first, so the flags set here are the last word.
void loadInformation(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_hxaxConfigureRepIgnorance"));
}

// A layer update is a sign that the page was redrawn, perhaps with the other half showing, so the
// choice is made again.
void didUpdateLayer(OBObject* self, OBSel sel, UXLayer* layer) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, layer);
    obSend<void>(self, obSel("_hxaxConfigureRepIgnorance"));
}

// Also set before the page's elements are gathered: nothing else may have asked yet.
OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    // Must stay ahead of super, which gathers the children: flags set later would miss this
    // gathering.
    obSend<void>(self, obSel("_hxaxConfigureRepIgnorance"));
    return RVAccessibilitySuperOr<OBArray>(collection, category, self, sel, collection);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWReviewSummaryRepAccessibility);

void obRegisterHXWReviewSummaryRepAccessibility(OBRegistry& r) {
    // Declared before the category adopts it; the configuring step looks it up by this name before
    // it sends either selector.
    r.protocol("HXWReviewSummaryRepAccessibilityExtras")
        .required<void(bool, OBObject*)>("hxaxShouldIgnore:resultsRep:")
        .required<void(bool, OBObject*)>("hxaxShouldIgnore:checkingRep:");
    RVAccessibilitySafeCategoryDefinition d("HXWReviewSummaryRepAccessibility", "HXWReviewSummaryRep",
                                            hxaxEngineBase("RVDContainerRepAccessibility"));
    // One function stands behind both selectors because the rep argument already says which half
    // is meant.
    d.method("hxaxShouldIgnore:resultsRep:", &hideChildren)
        .method("hxaxShouldIgnore:checkingRep:", &hideChildren)
        .method("_hxaxConfigureRepIgnorance", &configureIgnorance)
        .method("rvaxLoadAccessibilityInformation", &loadInformation)
        .method("didUpdateLayer:", &didUpdateLayer)
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .adopts("HXWReviewSummaryRepAccessibilityExtras");
    category = d.categoryClass();
}
