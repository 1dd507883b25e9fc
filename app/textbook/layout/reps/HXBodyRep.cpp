/*
 * Answers for one body of text on a page: which body holds a character, whether a point hits it,
 * and whose margin notes it uses. The character search begins with this rep and goes on to the
 * other bodies of its section, found by climbing from the page's layout to the section's info and
 * asking the canvas controller for their reps. Margin notes come from the page rep above. The
 * initialiser registers the rep with the canvas's change notifier and removal takes that back, so
 * edits in between remake the knobs.
 */
#include "HXBodyRep.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDChangeNotifier.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/layout/RVDAbstractLayout.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXShapeLayer.h"

OB_REGISTERS(HXBodyRep);

Ref<HXBodyRep> HXBodyRep::make() { return adopt(new HXBodyRep()); }

bool HXBodyRep::p_doesRep_containCharIndex_isStart(RVWPRep* rep, uint64_t index, bool isStart) {
    if (!rep) return false;
    const OBRange r = rep->range();
    if (r.location == OBNotFound) return false;
    // With location 10 and length 5, a start is held from 10 to 14 and an end from 11 to 15, so
    // index 15 is this body's as an end and the next body's as a start. The comparison stands
    // before the subtraction because the values are unsigned and would wrap for an index below the
    // location. An empty range holds nothing either way.
    return isStart ? r.location <= index && index - r.location < r.length : r.location < index && index - r.location <= r.length;
}

std::vector<Ref<HXBodyRep>> HXBodyRep::siblings() {
    std::vector<Ref<HXBodyRep>> out;
    RVDRep* page = parentRep();
    // The page's layout sits directly under the section's, so one step up reaches the section. A
    // rep without a page, or a page without a layout, ends with an empty list.
    RVDAbstractLayout* section = page && page->layout() ? page->layout()->parent() : nullptr;
    auto* sectionLayout = dynamic_cast<RVDLayout*>(section);
    auto* sectionInfo = sectionLayout ? dynamic_cast<RVDContainerInfo*>(sectionLayout->info()) : nullptr;
    OBObject* controller = canvas() ? canvas()->canvasController() : nullptr;
    static const OBSel repForInfo = obSel("repForInfo:");
    // The controller is asked by selector, so one that does not answer it also gives an empty
    // list.
    if (!sectionInfo || !controller || !obRespondsToSelector(controller, repForInfo)) return out;
    for (const Ref<OBObject>& child : sectionInfo->childInfos()) {
        auto* pageInfo = dynamic_cast<HXModelPageInfo*>(child.get());
        if (!pageInfo) continue;
        for (const Ref<HXModelBodyTextInfo>& body : pageInfo->modelBodyInfos()) {
            // A null answer, for a body with no rep on the canvas, passes through the cast as null
            // and is skipped.
            auto* rep = dynamic_cast<HXBodyRep*>(obSend<RVDRep*>(controller, repForInfo, static_cast<const RVDInfo*>(body.get())));
            if (rep && rep != this) out.push_back(Ref<HXBodyRep>(rep));
        }
    }
    return out;
}

RVWPRep* HXBodyRep::repForCharIndex_isStart(uint64_t index, bool isStart) {
    // This rep is tried first, which spares gathering the siblings when it holds the index itself.
    if (p_doesRep_containCharIndex_isStart(this, index, isStart)) return this;
    for (const Ref<HXBodyRep>& sibling : siblings())
        if (p_doesRep_containCharIndex_isStart(sibling.get(), index, isStart)) return sibling.get();
    return nullptr;
}

void HXBodyRep::observeStorage() {
    RVWPStorage* text = storage();
    RVDChangeNotifier* notifier = RVDChangeNotifier::notifierForCanvas(canvas());
    // Without a storage or a notifier nothing is registered, and the weak reference stays empty,
    // so removal has nothing to undo.
    if (!text || !notifier) return;
    notifier->addObserver_forChangeSource(this, text);
    _observedStorage = Weak<OBObject>(text);
}

void HXBodyRep::impl_willBeRemoved() {
    // The rep leaves the notifier before the superclass's removal runs, while the canvas can still
    // lead to the notifier. If the storage is already gone the lock gives null and this step is
    // skipped.
    if (Ref<OBObject> text = _observedStorage.lock())
        if (RVDChangeNotifier* notifier = RVDChangeNotifier::notifierForCanvas(canvas()))
            notifier->removeObserver_forChangeSource(this, text.get());
    // Clearing the reference makes a second removal skip the notifier.
    _observedStorage = {};
    obSendSuper<void>(this, obClassOf<HXWPRep>(), OB_SEL("willBeRemoved"));
}

// Both observer calls ignore their arguments: whatever changed, the knobs are made again from the
// present text.
void HXBodyRep::processChanges_forChangeSource(OBObject*, OBObject*) { invalidateKnobs(); }
void HXBodyRep::changeSource_didChange(OBObject*, OBValue) { invalidateKnobs(); }

RVDRep* HXBodyRep::impl_hitRep(GFPoint point) {
    if (columns().empty()) return nullptr;  // deflated or empty: taps go to the page
    // The superclass is named explicitly so that the call goes to its hit test and not back to
    // this one.
    return obSendSuper<RVDRep*>(this, obClassOf<HXWPRep>(), OB_SEL("hitRep:"), point);
}

RVDRep* HXBodyRep::impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture,
                                                       const std::function<bool(RVDRep*)>& test) {
    if (columns().empty()) return nullptr;  // within the slop too: taps go to the page
    return obSendSuper<RVDRep*>(this, obClassOf<HXWPRep>(), OB_SEL("hitRep:withGesture:passingTest:"), point, gesture, test);
}

DXMarginNotesController* HXBodyRep::impl_marginNotesController() {
    static const OBSel notes = obSel("marginNotesController");
    RVDRep* page = parentRep();
    // The page is asked by selector, so a parent rep that keeps no margin notes simply gives null.
    return page && obRespondsToSelector(page, notes) ? obSend<DXMarginNotesController*>(page, notes) : nullptr;
}

OBObject* HXBodyRep::impl_marginNotesOwner() {
    const OBProtocol* owner = obProtocolNamed("HXMarginNotesOwner");  // not kept: it may register later
    RVDRep* page = parentRep();
    return page && owner && obConformsToProtocol(page, owner) ? page : nullptr;
}

void HXBodyRep::impl_setupMarginNotesControllerForHighlightController(OBObject* controller) {
    // Every body of a page shares the page's markers.
    static const OBSel set = obSel("setMarginNotesController:");
    if (controller && obRespondsToSelector(controller, set))
        obSend<void>(controller, set, static_cast<OBObject*>(marginNotesController()));
}

void HXBodyRep::obRegister(OBRegistry& r) {
    r.def<HXBodyRep, HXWPRep>("HXBodyRep")
        .factory([] { return Ref<OBObject>(HXBodyRep::make()); })
        .adopts("RVKChangeSourceObserver")
        .function("initWithLayout:canvas:", +[](OBObject* self, OBSel sel, OBObject* layout, OBObject* canvas) -> Ref<OBObject> {
            // The superclass part has to run first, because registering reads the storage and the
            // canvas, which come from the layout and canvas passed here.
            obSendSuper<Ref<OBObject>>(self, obClassOf<HXWPRep>(), sel, layout, canvas);
            static_cast<HXBodyRep*>(self)->observeStorage();
            return Ref<OBObject>(self);
        })
        .dispatched("willBeRemoved", &HXBodyRep::impl_willBeRemoved)
        .dispatched("hitRep:", &HXBodyRep::impl_hitRep)
        .dispatched("hitRep:withGesture:passingTest:", &HXBodyRep::impl_hitRep_withGesture_passingTest)
        .dispatched("marginNotesController", &HXBodyRep::impl_marginNotesController)
        .dispatched("marginNotesOwner", &HXBodyRep::impl_marginNotesOwner)
        .dispatched("addMarginNoteLayersToArray:", &HXBodyRep::impl_addMarginNoteLayersToArray)
        .dispatched("setupMarginNotesControllerForHighlightController:",
                    &HXBodyRep::impl_setupMarginNotesControllerForHighlightController)
        .exposed("repForCharIndex:isStart:", &HXBodyRep::repForCharIndex_isStart)
        .exposed("processChanges:forChangeSource:", &HXBodyRep::processChanges_forChangeSource)
        .exposed("changeSource:didChange:", &HXBodyRep::changeSource_didChange);
}
