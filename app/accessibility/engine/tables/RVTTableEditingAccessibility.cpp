// The table-editing side: the table editor, the table info's editing cell, the
// control cell editor and the row and column mover. No list of this program
// installs them (it edits no tables); the installed table categories call the
// editor's and use the layout master's copy of the editing cell they keep.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityTimer.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "app/accessibility/engine/tables/RVTTableAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"

#include <cfloat>
#include <functional>

namespace {

// Each category's class, stored by the registration function at the end. RVAccessibilitySuper
// takes it to find the implementation that the category method stands in front of, so it must be
// set before any of these methods runs.
OBClass* editorCategory = nullptr;
OBClass* infoCategory = nullptr;
OBClass* controlCategory = nullptr;
OBClass* trackerCategory = nullptr;
OBClass* animationCategory = nullptr;
// Keys for associated values: their addresses tell them apart, not their contents, so all can be
// 0. They must stay separate variables, or the flags, the timer and the packed ranges would
// overwrite each other.
const char kAffectingSelection = 0, kInsertingText = 0, kTimer = 0, kHorizontal = 0, kVertical = 0;

// The table editor.
Ref<OBObject> editorTableRep(OBObject* self, OBSel) {
    Ref<OBObject> icc = rvaxReadAs(self, "interactiveCanvasController", "RVDInteractiveCanvasControllerAccessibility");
    Ref<OBObject> info = rvaxValueForKey(self, "tableInfo").object();
    // The editor keeps no rep of its own, so the rep is found by asking the canvas controller for
    // the one that shows the editor's table info. Null comes back if either of the two is missing.
    Ref<OBObject> rep = icc && info ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxRepForInfo:"), info.get()) : nullptr;
    return rep ? rvaxCastAs(rep.get(), "RVTTableRepAccessibility") : nullptr;
}

int64_t editingMode(OBObject* self, OBSel) {
    // With several tables there is no single editing state to report, so the mode is 0 before
    // editingState is even read. A missing state gives 0 too.
    if (rvaxBoolValueForKey(self, "multipleTableInfos")) return 0;
    Ref<OBObject> state = rvaxValueForKey(self, "editingState").object();
    return state ? int64_t(rvaxValueForKey(state.get(), "editingMode").longLongValue()) : 0;
}

void setSelection(OBObject* self, OBSel sel, OBObject* selection, uint64_t flags) {
    // Held in a Ref, the old selection stays valid for the comparison after the original setter
    // has replaced it.
    Ref<OBObject> before = rvaxValueForKey(self, "selection").object();
    RVAccessibilitySuper<void>(editorCategory, self, sel, selection, flags);
    Ref<OBObject> after = rvaxValueForKey(self, "selection").object();
    // Equal counts as unchanged, not just identical: setting an equal selection, or null over
    // null, sends no update.
    const bool same = before == after || (before && after && before->isEqual(after.get()));
    // The flag is set while rvaxPerformBlockAffectingTableSelection: runs, so changes made inside
    // such a block stay quiet.
    if (same || __RVAccessibilityGetAssociatedBool(self, &kAffectingSelection)) return;
    // The update selector is optional in the protocol, hence the check. A cleared selection is
    // reported as null.
    if (obRespondsToSelector(self, obSel("rvaxTableSelectionWasUpdated:")))
        obSend<void>(self, obSel("rvaxTableSelectionWasUpdated:"), after ? rvaxCastAs(after.get(), "RVTTableSelectionAccessibility").get() : nullptr);
}

// The table info keeps its layout master's copy of the editing cell current.
void updateMasterLayout(OBObject* self, OBSel) {
    RVTCellID cell = RVTInvalidCellID;
    if (__RVAccessibilityPerformSafeBlock([&] { cell = obSend<RVTCellID>(self, obSel("editingCellID")); })) RVAccessibilityAbort();
    // Reads the mMasterLayout value and not masterLayout: the category's masterLayout calls this
    // function, so going through it would never end.
    if (Ref<OBObject> master = rvaxReadAs(self, "mMasterLayout", "RVTMasterLayoutAccessibility"))
        obSend<void>(master.get(), obSel("rvaxSetEditingCellID:"), cell);
}

// The control cell editor speaks a rating typed in.
void alterRating(OBObject* self, OBSel sel, OBObject* cell, uint64_t value) {
    RVAccessibilitySuper<void>(controlCategory, self, sel, cell, value);
    // The rating is changed first, whoever asks for it, but spoken just when the change comes from
    // within insertText. Setting 1 directly is quiet.
    if (!__RVAccessibilityGetAssociatedBool(self, &kInsertingText)) return;
    // The singular has its own string, since the plural one takes a number: 3 gives "3 stars". A
    // value of 0 also takes the plural.
    const std::string said = value == 1 ? RVAccessibilityLocalizedString("stars.rating.singular")
                                        : obStringWithFormat(RVAccessibilityLocalizedString("stars.rating.plural"),
                                                             RVAccessibilityLocalizedUnsignedInteger(value));
    RVAccessibilityPostAnnouncementNotification(rvaxReadAs(self, "mTableRep", "RVTTableRepAccessibility").get(), said);
}

void insertText(OBObject* self, OBSel sel, const std::string& text) {
    // The earlier value is put back instead of false, so a nested insertion does not clear the
    // flag for the outer one. The original method must run between the two settings, because the
    // flag has to be up when it reaches p_alterRating:withValue:.
    const bool was = __RVAccessibilityGetAssociatedBool(self, &kInsertingText);
    __RVAccessibilitySetAssociatedBool(self, &kInsertingText, true);
    RVAccessibilitySuper<void>(controlCategory, self, sel, text);
    __RVAccessibilitySetAssociatedBool(self, &kInsertingText, was);
}

// The row and column mover.
RVTCellRange ivarRange(OBObject* self, const char* name) {
    // Read by name at each call, so a caller sees the range as it stands at that moment of the
    // move.
    return rvaxValueForKey(self, name).structAs<RVTCellRange>();
}
int64_t moverDirection(OBObject* self) { return int64_t(rvaxValueForKey(self, "mDirection").longLongValue()); }
Ref<OBObject> moverRep(OBObject* self) { return rvaxReadAs(self, "tableRep", "RVTTableRepAccessibility"); }

// With components 1 the name carries the position ("Price, column B"), with 0 just the header text
// ("Price"). It is empty when there is no rep.
std::string nameOf(OBObject* self, RVTCellID cell, int64_t components) {
    Ref<OBObject> rep = moverRep(self);
    return rep ? obSend<std::string>(rep.get(), obSel("rvaxColumnOrRowNameForCellID:inDirection:withComponents:"), cell, moverDirection(self),
                                     components)
               : std::string();
}

void announce(OBObject* self, OBSel, const std::string& text, int32_t event) {
    Ref<OBObject> held = __RVAccessibilityGetAssociatedObject(self, &kTimer);
    auto* timer = dynamic_cast<RVAccessibilityTimer*>(held.get());
    // Done before the delay is known, so even an announcement posted at once drops a waiting one,
    // which would otherwise be spoken after it and be out of date.
    if (timer) timer->cancel();
    // Events are 0 for the start of a move, 1 for a step and 2 for the end. The category below
    // gives 2 the priority 1 and the others 5, the same 5 used here when the selector is not
    // there.
    const int32_t priority = obRespondsToSelector(self, obSel("rvaxAnnouncementPriorityForEvent:"))
                                 ? obSend<int32_t>(self, obSel("rvaxAnnouncementPriorityForEvent:"), event)
                                 : 5;
    // The delay selector is optional and the category below does not supply it, so unless the
    // tracker class itself answers it the delay is 0.
    const double delay = obRespondsToSelector(self, obSel("rvaxDelayForPostingAnnouncementForEvent:"))
                             ? obSend<double>(self, obSel("rvaxDelayForPostingAnnouncementForEvent:"), event)
                             : 0;
    Ref<OBObject> rep = moverRep(self);
    // Text, priority and rep are captured by value, since a delayed post runs after this call has
    // returned; the captured Ref keeps the rep alive until then.
    auto post = [rep, text, priority] { RVAccessibilityPostAnnouncementNotificationWithPriority(rep.get(), text, priority); };
    if (!(delay > DBL_EPSILON)) {
        post();
        return;
    }
    // A timer is made at the first delayed announcement and then reused. The raw pointer outlives
    // made, so it relies on the association to hold the timer.
    if (!timer) {
        Ref<RVAccessibilityTimer> made = RVAccessibilityTimer::makeWithTargetSerialQueue(nullptr);
        __RVAccessibilitySetAssociatedObject(self, &kTimer, made.get());
        timer = made.get();
    }
    timer->afterDelay(delay, post);
}

void beginMoving(OBObject* self, OBSel sel) {
    // The original method runs first, so the target range is read after it has begun the move.
    RVAccessibilitySuper<void>(trackerCategory, self, sel);
    announce(self, {}, obStringWithFormat(RVAccessibilityLocalizedString("started.moving.column.or.row"),
                                          nameOf(self, ivarRange(self, "mTargetCellRange").origin, 1)),
             0);
}

void endMoving(OBObject* self, OBSel sel) {
    RVAccessibilitySuper<void>(trackerCategory, self, sel);
    const RVTCellRange target = ivarRange(self, "mTargetCellRange"), current = ivarRange(self, "mTargetCurrentCellRange");
    const int64_t direction = moverDirection(self);
    // Just the index along the direction of the move counts. For columns, target column 1 and
    // current column 1 mean it was not moved, while a current column of 2 means it was, whatever
    // the rows say.
    const bool stationary = direction == RVTTableDirectionColumn ? target.origin.column == current.origin.column
                                                                 : target.origin.row == current.origin.row;
    // A column that stayed is named with its position ("Price, column B not moved"). One that
    // moved is named without it, as the new position follows in the same sentence ("moved Price to
    // C").
    const std::string name = nameOf(self, target.origin, stationary ? 1 : 0);
    announce(self, {},
             stationary ? obStringWithFormat(RVAccessibilityLocalizedString("finished.moving.column.or.row.stationary"), name)
                        : obStringWithFormat(RVAccessibilityLocalizedString("finished.moving.column.or.row"), name,
                                             rvaxIndexDescription(current.origin, direction)),
             2);
    if (obRespondsToSelector(self, obSel("rvaxDidEndMovingKnob"))) obSend<void>(self, obSel("rvaxDidEndMovingKnob"));
}

void didStartAnimating(OBObject* self, OBSel, OBObject*, RVTCellRange range, uint32_t direction, bool upLeft) {
    RVTCellID model = RVTInvalidCellID;
    if (__RVAccessibilityPerformSafeBlock([&] {
            // The animated range counts in layout columns or rows while names are looked up by
            // model cell, so the index is mapped first. The axis that does not matter is filled
            // with 0xFFFF or 0xFF. Layout column 2 that maps to model column 2 becomes {0xFFFF, 2,
            // 0}.
            model = direction == RVTTableDirectionColumn
                        ? RVTCellID{0xFFFF, uint8_t(obSend<uint64_t>(self, obSel("modelColForLayoutCol:"), uint64_t(range.origin.column))), 0}
                        : RVTCellID{uint16_t(obSend<uint64_t>(self, obSel("modelRowForLayoutRow:"), uint64_t(range.origin.row))), 0xFF, 0};
        }))
        RVAccessibilityAbort();
    const bool column = direction == RVTTableDirectionColumn;
    // The cells named here are the neighbors that the moved column or row has passed, so up-left
    // reads as "before" or "above" and the other way as "after" or "below".
    const char* key = upLeft ? (column ? "moved.column.before" : "moved.row.above") : (column ? "moved.column.after" : "moved.row.below");
    announce(self, {}, obStringWithFormat(RVAccessibilityLocalizedString(key), nameOf(self, model, 1)), 1);
}

void startAnimation(OBObject* self, OBSel sel, double distance, bool upLeft) {
    RVAccessibilitySuper<void>(animationCategory, self, sel, distance, upLeft);
    Ref<OBObject> observer = rvaxValueForKey(self, "mAnimationObserver").object();
    const OBSel notify = obSel("rvaxDidStartAnimatingCellsInTableRep:cellRange:direction:upLeft:");
    // The notification is optional in the observer protocol, and an animation may have no
    // observer; the animation itself has already started either way.
    if (!observer || !obRespondsToSelector(observer.get(), notify)) return;
    // Unpacks what _rvaxSetCellRange: stored: origin in the upper 32 bits, count in the lower.
    // Column 2 with a count of 1 is 0x200000001, so the shift gives 2 and the mask 1. The column
    // count is capped at 255.
    const uint64_t h = __RVAccessibilityGetAssociatedUnsignedInteger(self, &kHorizontal), v = __RVAccessibilityGetAssociatedUnsignedInteger(self, &kVertical);
    const RVTCellRange range{{uint16_t(v >> 32), uint8_t(h >> 32), 0},
                             {uint16_t(std::min<uint64_t>(h & 0xFFFFFFFF, 255)), uint16_t(v & 0xFFFFFFFF)}};
    // The flag is turned round for the observer: cells that animate up-left arrive as false and
    // are announced with the "after" or "below" string, cells that animate the other way with
    // "before" or "above".
    obSend<void>(observer.get(), notify, rvaxReadAs(self, "mTableRep", "RVTTableRepAccessibility").get(), range,
                 uint32_t(rvaxValueForKey(self, "mCommandDirection").longLongValue()), !upLeft);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVTTableEditingAccessibility);

// Registers the protocols, then builds each category and keeps its class. A category also has to
// be installed before its methods take effect; the tests do that by name.
void obRegisterRVTTableEditingAccessibility(OBRegistry& r) {
    r.protocol("RVTTableEditorAccessibilityExtras").optional<void(OBObject*)>("rvaxTableSelectionWasUpdated:");
    r.protocol("RVTTableRowColMoverKnobTrackerAccessibilityExtras")
        .required<int32_t(int32_t)>("rvaxAnnouncementPriorityForEvent:")
        .optional<double(int32_t)>("rvaxDelayForPostingAnnouncementForEvent:")
        .optional<void()>("rvaxDidEndMovingKnob");
    r.protocol("RVTTableAnimationObserverAccessibility")
        .optional<void(OBObject*, RVTCellRange, uint32_t, bool)>("rvaxDidStartAnimatingCellsInTableRep:cellRange:direction:upLeft:");

    RVAccessibilitySafeCategoryDefinition editor("RVTTableEditorAccessibility", "RVTTableEditor");
    editor.adopts("RVTTableEditorAccessibilityExtras")
        .method("_rvaxIsPerformingBlockAffectingTableSelection", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kAffectingSelection); })
        .method("_rvaxSetPerformingBlockAffectingTableSelection:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kAffectingSelection, v); })
        .method("rvaxTableRep", &editorTableRep)
        .method("rvaxHasMultipleTableInfos", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "multipleTableInfos"); })
        .method("rvaxEditingMode", &editingMode)
        .method("rvaxPerformBlockAffectingTableSelection:",
                +[](OBObject* self, OBSel, std::function<void()> block) { rvaxPerformWithAssociatedFlag(self, &kAffectingSelection, block); })
        .method("setSelection:withFlags:", &setSelection);
    editorCategory = editor.categoryClass();
    // Builds on the editor category by naming it as its parent and adds no methods of its own.
    RVAccessibilitySafeCategoryDefinition("RVTVynTableEditorAccessibility", "RVTVynTableEditor", "RVTTableEditorAccessibility");

    RVAccessibilitySafeCategoryDefinition info("RVTTableInfoAccessibility", "RVTTableInfo");
    info.method("_rvaxUpdateEditingCellIDOnMasterLayout", &updateMasterLayout)
        .method("masterLayout", +[](OBObject* self, OBSel sel) {
            // The original runs first, so the editing cell is copied to the layout that is in
            // place after it. Whoever asks for the layout thus gets one with a current copy.
            Ref<OBObject> master = RVAccessibilitySuper<Ref<OBObject>>(infoCategory, self, sel);
            updateMasterLayout(self, {});
            return master;
        })
        .method("setEditingCellID:", +[](OBObject* self, OBSel sel, RVTCellID cell) {
            // The original setter must come first: updateMasterLayout reads editingCellID back,
            // and before the call it would copy the old cell.
            RVAccessibilitySuper<void>(infoCategory, self, sel, cell);
            updateMasterLayout(self, {});
        });
    infoCategory = info.categoryClass();

    RVAccessibilitySafeCategoryDefinition control("RVTTableControlCellEditorAccessibility", "RVTTableControlCellEditor");
    control.method("_rvaxIsInsertingText", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kInsertingText); })
        .method("_rvaxSetInsertingText:", +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kInsertingText, v); })
        .method("insertText:", &insertText)
        .method("p_alterRating:withValue:", &alterRating);
    controlCategory = control.categoryClass();

    RVAccessibilitySafeCategoryDefinition tracker("RVTTableRowColMoverKnobTrackerAccessibility", "RVTTableRowColMoverKnobTracker");
    tracker.adopts("RVTTableRowColMoverKnobTrackerAccessibilityExtras")
        .adopts("RVTTableAnimationObserverAccessibility")
        .method("rvaxTableRep", +[](OBObject* self, OBSel) { return moverRep(self); })
        .method("rvaxDirection", +[](OBObject* self, OBSel) { return uint32_t(moverDirection(self)); })
        .method("rvaxTargetCellRange", +[](OBObject* self, OBSel) { return ivarRange(self, "mTargetCellRange"); })
        .method("rvaxTargetCurrentCellRange", +[](OBObject* self, OBSel) { return ivarRange(self, "mTargetCurrentCellRange"); })
        .method("beginMovingKnob", &beginMoving)
        .method("endMovingKnob", &endMoving)
        .method("rvaxDidStartAnimatingCellsInTableRep:cellRange:direction:upLeft:", &didStartAnimating)
        .method("rvaxAnnouncementPriorityForEvent:", +[](OBObject*, OBSel, int32_t event) { return int32_t(event == 2 ? 1 : 5); })
        .method("rvaxDidEndMovingKnob", +[](OBObject* self, OBSel) {
            // After a move the rep is sent to the place where the column or row now lies, hence
            // the current range and not the target one.
            if (Ref<OBObject> rep = moverRep(self))
                obSend<void>(rep.get(), obSel("rvaxMoveToColumnOrRowForCellID:inDirection:"), ivarRange(self, "mTargetCurrentCellRange").origin,
                             moverDirection(self));
        })
        .method("_rvaxHandlePostingAnnouncement:forEvent:", &announce);
    trackerCategory = tracker.categoryClass();

    RVAccessibilitySafeCategoryDefinition animation("RVTTableRowColMoveAnimationAccessibility", "RVTTableRowColMoveAnimation");
    animation.method("_rvaxSetCellRange:", +[](OBObject* self, OBSel, RVTCellRange range) {
                 // Each axis is packed into one integer, origin above bit 32 and count below,
                 // because the association holds a single unsigned number. startAnimation has to
                 // unpack it in the same layout.
                 __RVAccessibilitySetAssociatedUnsignedInteger(self, &kHorizontal, uint64_t(range.origin.column) << 32 | range.size.numberOfColumns);
                 __RVAccessibilitySetAssociatedUnsignedInteger(self, &kVertical, uint64_t(range.origin.row) << 32 | range.size.numberOfRows);
             })
        .method("startAnimationOfDistance:animateUpLeft:", &startAnimation);
    animationCategory = animation.categoryClass();
}
