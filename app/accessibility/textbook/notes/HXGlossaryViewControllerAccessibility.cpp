// The glossary screen moves the screen reader to an entry's heading when a link opens it, waiting for the
// entry to load when it has to, and keeps the entries' elements in step with the definitions' scrolling.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/notes/HXAXGlossaryFocus.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"

namespace {

// Set at the end of registration and passed to each super call in this namespace and in the
// didScrollToEntry: lambda.
OBClass* category = nullptr;
// The address of this byte is the key for the entry still waiting to load; its value is not read.
const char kEntryBeingLoaded = 0;

Ref<OBObject> definitionsOf(OBObject* self) { return rvaxValueForKey(self, "definitionsViewController").object(); }

// Null when there is no definitions controller, when the key gives nothing, or when the object is
// of another class and the cast fails, so callers have one result to test.
Ref<RVUIntegerKeyDictionary> entriesOf(OBObject* definitions) {
    Ref<OBObject> entries = definitions ? rvaxValueForKey(definitions, "mEntryViewControllers").object() : nullptr;
    return Ref<RVUIntegerKeyDictionary>(dynamic_cast<RVUIntegerKeyDictionary*>(entries.get()));
}

// Marks the children of each entry's canvas view as out of date, reaching the view from the entry
// through mICC. An entry without a controller or a view there is passed over. Both a scroll to an
// entry and a followed link send this.
void positionDidChange(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([&] {
        Ref<RVUIntegerKeyDictionary> entries = entriesOf(definitionsOf(self).get());
        if (!entries) return;
        for (const Ref<OBObject>& entry : entries->valueEnumerator())
            __RVAccessibilityPerformSafeBlock([&] {
                Ref<OBObject> canvasController = rvaxValueForKey(entry.get(), "mICC").object();
                Ref<OBObject> canvasView = canvasController ? rvaxValueForKey(canvasController.get(), "canvasView").object() : nullptr;
                if (canvasView) rvaxInvalidateChildrenEventually(canvasView.get());
            });
    });
}

// The answer, when asked for, says whether the caller should wait for the entry to load.
void didSwitch(OBObject*, OBSel, OBObject* entry, bool* shouldWait) {
    // A move that did not succeed is what becomes the request to wait, so the same method serves
    // the first try and the retry after a load.
    const bool moved = hxaxMoveFocusToEntryHeading(entry);
    if (shouldWait) *shouldWait = !moved;
}

// The overridden method switches the entry first, then the entry now current is looked up and its
// heading tried. If the focus moves at once, the waiting slot is emptied; if not, the slot keeps
// the entry and entryDidLoad tries again. The overridden method's answer is returned unchanged,
// whatever the focus did.
bool followGlossaryAnchor(OBObject* self, OBSel sel, OBObject* anchor) {
    const bool followed = RVAccessibilitySuper<bool>(category, self, sel, anchor);
    obSend<void>(self, obSel("_axDefinitionsScrollViewPositionDidChange"));
    Ref<OBObject> entry;
    __RVAccessibilityPerformSafeBlock([&] {
        Ref<OBObject> definitions = definitionsOf(self);
        Ref<RVUIntegerKeyDictionary> entries = entriesOf(definitions.get());
        // Without a definitions controller the index is -1. The test for a negative index below
        // matters because the key is unsigned: -1 would become 18446744073709551615.
        const int64_t current = definitions ? rvaxIntegerValueForKey(definitions.get(), "p_currentEntryIndex") : -1;
        if (entries && current >= 0) entry = entries->objectForKey(uint64_t(current));
    });
    // There is no heading to move to, so the reader hears of a layout change that names no
    // element.
    if (!entry) {
        RVAccessibilityPostLayoutChangedNotification();
        return followed;
    }
    bool wait = false;
    obSend<void>(self, obSel("_axDidSwitchToEntryViewController:shouldWaitForEntryToBeLoaded:"), entry.get(), &wait);
    // A later link replaces an entry still waiting; one that got the focus leaves nothing behind.
    __RVAccessibilitySetAssociatedObject(self, &kEntryBeingLoaded, wait ? entry.get() : nullptr);
    return followed;
}

// Acts on the entry in the waiting slot alone. Neighbours that finish loading do not match it and
// return here, and so does any load while the slot is empty, so they cannot pull the focus away.
void entryDidLoad(OBObject* self, OBSel, OBObject*, OBObject* entry) {
    Ref<OBObject> waiting = __RVAccessibilityGetAssociatedObject(self, &kEntryBeingLoaded);
    if (!waiting || waiting.get() != entry) return;
    // Starts as true so that the slot is emptied only when the switch method reports a move. After
    // a failed try the entry stays in the slot.
    bool wait = true;
    obSend<void>(self, obSel("_axDidSwitchToEntryViewController:shouldWaitForEntryToBeLoaded:"), entry, &wait);
    if (!wait) __RVAccessibilitySetAssociatedObject(self, &kEntryBeingLoaded, nullptr);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryViewControllerAccessibility);

void obRegisterHXGlossaryViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryViewControllerAccessibility", "HXGlossaryViewController");
    // The getter and setter registered below use the same key as followGlossaryAnchor and
    // entryDidLoad, so setting an entry through them changes which load will move the focus.
    d.method("_axDefinitionsScrollViewPositionDidChange", &positionDidChange)
        .method("_axDidSwitchToEntryViewController:shouldWaitForEntryToBeLoaded:", &didSwitch)
        .method("_axGlossaryDefinitionsViewController:entryDidLoad:", &entryDidLoad)
        .method("_hxaxActiveEntryViewControllerBeingLoaded",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kEntryBeingLoaded); })
        .method("_hxaxSetActiveEntryViewControllerBeingLoaded:",
                +[](OBObject* self, OBSel, OBObject* entry) { __RVAccessibilitySetAssociatedObject(self, &kEntryBeingLoaded, entry); })
        .method("didScrollToEntry:",
                +[](OBObject* self, OBSel sel, OBObject* entry) {
                    // The overridden method finishes first, so the elements are marked out of date
                    // after its changes and not before them.
                    RVAccessibilitySuper(category, self, sel, entry);
                    obSend<void>(self, obSel("_axDefinitionsScrollViewPositionDidChange"));
                })
        .method("followGlossaryAnchor:", &followGlossaryAnchor);
    category = d.categoryClass();
}
