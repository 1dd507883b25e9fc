// A gallery is read through its stage and thumbnails: each thumbnail is "item 2 of 5", the one in view
// selected, and reaching a page announces its number and caption (half a second later, once the page has
// settled, however it was reached).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;
constexpr double kAnnounceDelay = 0.5;

Ref<OBObject> infoOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxInfo")); }

Ref<OBObject> stageController(OBObject* self, OBSel = {}) {
    return hxaxCategoryForKey(self, "stageCanvasController", "HXWPagedCanvasControllerAccessibility", "HXWPagedCanvasController");
}

Ref<OBObject> stageCanvasView(OBObject* self, OBSel = {}) {
    Ref<OBObject> stage = stageController(self);
    const OBSel sel = obSel("hxaxCanvasView");
    return stage && obRespondsToSelector(stage.get(), sel) ? obSend<Ref<OBObject>>(stage.get(), sel) : Ref<OBObject>();
}

uint64_t currentItemIndex(OBObject* self, OBSel = {}) {
    Ref<OBObject> stage = stageController(self);
    return stage ? rvaxUnsignedIntegerValueForKey(stage.get(), "pageIndex") : OBNotFound;
}

uint64_t totalItemCount(OBObject* self, OBSel = {}) {
    Ref<OBObject> info = infoOf(self);
    return info ? uint64_t(hxaxCastAsArray(rvaxValueForKey(info.get(), "items")).count()) : 0;
}

// "item 2 of 5"; nothing for an index past the items.
std::string itemOrderDescription(OBObject* self, uint64_t index) {
    const uint64_t total = totalItemCount(self);
    if (index >= total) return {};
    return hxaxWidgetCountText("gallery.item.number.of.number", HXAXWidgetSpeech::spokenPosition(index), total);
}

std::string title(OBObject* self, OBSel) {
    Ref<OBObject> info = infoOf(self);
    std::string text = info ? hxaxCastAsSpokenText(rvaxValueForKey(info.get(), "titleString")) : std::string();
    return text.empty() ? hxaxWidgetText("gallery") : text;
}

std::string captionForCurrentItem(OBObject* self, OBSel) {
    Ref<OBObject> item = hxaxCategoryForKey(self, "currentItem", "HXWGalleryItemAccessibility", "HXWGalleryItem");
    const OBSel sel = obSel("hxaxDescription");
    return item && obRespondsToSelector(item.get(), sel) ? obSend<std::string>(item.get(), sel) : std::string();
}

std::string countDescription(OBObject* self, OBSel) { return itemOrderDescription(self, currentItemIndex(self)); }

void announceCurrentItem(OBObject* self, OBSel) {
    const std::string text = HXAXWidgetSpeech::joined({countDescription(self, {}), captionForCurrentItem(self, {})});
    if (!text.empty()) RVAccessibilityPostAnnouncementNotification(self, text);
}

void goToPage(OBObject* self, OBSel sel, uint64_t page) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, page);
    Weak<OBObject> gallery(self);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [gallery] {
            if (Ref<OBObject> held = gallery.lock()) obSend<void>(held.get(), obSel("hxaxAnnounceCurrentGalleryItem"));
        },
        kAnnounceDelay);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWGalleryRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);
void obRegisterHXWButtonControlRepAccessibility(OBRegistry&);

void obRegisterHXWGalleryRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDRepAccessibility(r);
    obRegisterHXWButtonControlRepAccessibility(r);  // its delegate protocol
    r.protocol("HXWGalleryRepAccessibilityExtras").required<void()>("hxaxAnnounceCurrentGalleryItem");
    RVAccessibilitySafeCategoryDefinition d("HXWGalleryRepAccessibility", "HXWGalleryRep", "HXRVDRepAccessibility");
    d.method("hxaxGalleryTitle", &title)
        .method("accessibilityLabel", &title)
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("accessibilityTraits", +[](OBObject*, OBSel) { return RVAccessibilityTraitTouchContainer; })
        .method("rvaxIsReadyToLoadChildren", +[](OBObject* self, OBSel) { return bool(stageCanvasView(self)); })
        .method("hxaxShouldPreventPageScrolledNotificationForScrollView:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxScrollStatusStringForScrollView:", +[](OBObject* self, OBSel, OBObject*) { return countDescription(self, {}); })
        .method("hxaxLabelForButtonControlRep:",
                +[](OBObject* self, OBSel, OBObject* button) { return itemOrderDescription(self, hxaxWidgetButtonIndex(button)); })
        .method("hxaxButtonControlRepIsSelected:", +[](OBObject* self, OBSel, OBObject* button) {
            const uint64_t index = hxaxWidgetButtonIndex(button);
            return index != OBNotFound && index == currentItemIndex(self);
        })
        .method("hxaxAnnounceCurrentGalleryItem", &announceCurrentItem)
        .method("hxaxCaptionForCurrentItem", &captionForCurrentItem)
        .method("hxaxItemCountDescriptionForCurrentItem", &countDescription)
        .method("hxaxTotalItemCount", +[](OBObject* self, OBSel) { return totalItemCount(self); })
        .method("_hxaxStageCanvasController", +[](OBObject* self, OBSel) { return stageController(self); })
        .method("hxaxStageCanvasView", +[](OBObject* self, OBSel) { return stageCanvasView(self); })
        .method("_hxaxCurrentItemIndex", +[](OBObject* self, OBSel) { return currentItemIndex(self); })
        .method("p_goToPage:", &goToPage)
        .adopts("HXUXScrollViewAccessibilityDelegate")
        .adopts("HXWGalleryRepAccessibilityExtras")
        .adopts("HXWButtonControlRepAccessibilityDelegate");
    category = d.categoryClass();
}
