// Find and replace speaks the match it moves to, half a second after the move:
// a text match as its sentence, a table match as the cell's text around it, a
// chart match as found; the match itself in a low pitch.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVAFindReplaceAccessibilitySupport.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;
constexpr double kAnnouncementDelay = 0.5;
// The match an announcement waits for.
const char kScheduled = 0;

bool isKindNamed(const OBObject* object, const char* name) {
    const OBClass* cls = obClassNamed(name);
    return object && cls && object->obClass()->isSubclassOf(cls);
}

// The sentence (or sentences) holding the match, found by a temporary editing controller over its storage.
Ref<UXAccessibilityAttributedString> textExcerpt(RVWPSearchReference* match) {
    Ref<RVWPStorage> storage = match->storage();
    if (!storage || !match->selection()) return nullptr;
    const OBRange found = match->selection()->range();
    Ref<RVWPEditingController> editor = RVWPEditingController::makeWithStorage_interactiveCanvasController(storage.get(), nullptr);
    auto move = [&](uint64_t from, RVWPTextDirection direction) {
        bool eol = false, leading = false;
        double prefer = 0;
        return editor->p_charIndexByMovingCharIndex_withEolAffinity_toBoundary_inDirection_preferPosition_isLeadingEdge(
            from, &eol, RVWPTextGranularitySentence, direction, &prefer, &leading);
    };
    const uint64_t start = std::min(move(found.location, RVWPTextDirectionLeft), found.location);
    const uint64_t end = std::max(move(found.location + found.length, RVWPTextDirectionRight), found.location + found.length);
    return rvaxDecoratedFindExcerpt(storage->string(), found, {start, end - start});
}

Ref<UXAccessibilityAttributedString> tableExcerpt(OBObject* match) {
    Ref<OBObject> info = rvaxValueForKey(match, "tableInfo").object();
    Ref<OBObject> model = info ? rvaxValueForKey(info.get(), "tableModel").object() : nullptr;
    const OBValue cell = rvaxValueForKey(match, "cellID");
    static const OBSel text = obSel("stringForCellID:");
    if (!model || !obRespondsToSelector(model.get(), text) || !cell.isStruct()) return nullptr;
    const std::string cellText = obSendBoxed(model.get(), text, {cell}).stringValue();
    const OBRange found = rvaxRangeValueForKey(match, "range");
    const OBRange excerpt = rvaxFindExcerptRange(obUTF16String(cellText).size(), found);
    if (excerpt.location == OBNotFound) return nullptr;
    return rvaxDecoratedFindExcerpt(cellText, found, excerpt);
}

Ref<UXAccessibilityAttributedString> announcementFor(OBObject* match) {
    if (auto* text = dynamic_cast<RVWPSearchReference*>(match)) return textExcerpt(text);
    if (isKindNamed(match, "RVTSearchReference")) return tableExcerpt(match);
    if (isKindNamed(match, "RVCHSearchReference")) return UXAccessibilityAttributedString::make(RVAccessibilityLocalizedString("find.success"));
    return nullptr;
}

// The active match is spoken once the delay ends; the match last scheduled is kept (not retained) until then, so
// that being told again of the same match adds no second announcement.
void scheduleAnnouncement(OBObject* self, OBObject* result) {
    if (!RVAccessibility::sharedInstance()->needsAccessibilityAnnouncements()) return;
    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kScheduled, result);
    Weak<OBObject> controller(self);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [controller] {
            Ref<OBObject> alive = controller.lock();
            if (!alive) return;
            // Only the match still active when the delay ends is spoken.
            Ref<OBObject> match = rvaxValueForKey(alive.get(), "activeFindResult").object();
            if (match == __RVAccessibilityGetAssociatedObject(alive.get(), &kScheduled))
                __RVAccessibilitySetAssociatedNonRetainedObject(alive.get(), &kScheduled, nullptr);
            if (Ref<UXAccessibilityAttributedString> spoken = match ? announcementFor(match.get()) : nullptr)
                UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(Ref<OBObject>(spoken.get())));
        },
        kAnnouncementDelay);
}

void setActiveFindResult(OBObject* self, OBSel sel, OBObject* result) {
    Ref<OBObject> before = rvaxValueForKey(self, "activeFindResult").object();
    RVAccessibilitySuper<void>(category, self, sel, result);
    if (result && result != before.get()) scheduleAnnouncement(self, result);
}

// Told by the find panel after a find-next that moved the selection without notifications.
void didChangeActiveFindResult(OBObject* self, OBSel) {
    Ref<OBObject> active = rvaxValueForKey(self, "activeFindResult").object();
    if (active && active != __RVAccessibilityGetAssociatedObject(self, &kScheduled)) scheduleAnnouncement(self, active.get());
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAFindReplaceControllerAccessibility);

void obRegisterRVAFindReplaceControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAFindReplaceControllerAccessibility", "RVAFindReplaceController");
    d.method("setActiveFindResult:", &setActiveFindResult)
        .method("rvaxDidChangeActiveFindResult", &didChangeActiveFindResult)
        .method("rvaxActiveFindResult", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "activeFindResult").object(); })
        .method("rvaxActiveTextSelection", +[](OBObject* self, OBSel) {
            Ref<OBObject> match = rvaxValueForKey(self, "activeFindResult").object();
            auto* text = dynamic_cast<RVWPSearchReference*>(match.get());
            return text ? Ref<OBObject>(text->selection().get()) : Ref<OBObject>();
        })
        .method("rvaxDecoratedStringForAnnouncement:selectionRange:excerptRange:",
                +[](OBObject*, OBSel, std::string text, OBRange selection, OBRange excerpt) {
                    return Ref<OBObject>(rvaxDecoratedFindExcerpt(text, selection, excerpt).get());
                });
    category = d.categoryClass();
}
