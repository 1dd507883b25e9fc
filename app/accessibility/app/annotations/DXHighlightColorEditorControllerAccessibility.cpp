// The highlight-colour editor: its buttons are menu items with names, each holding the popover for the
// escape; the screen reader moves to the selected one when the editor shows, and into the colours when
// the compact menu opens them.
#include "app/accessibility/app/annotations/DXHighlightColorEditorControllerAccessibility.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <array>

namespace {

// The class VXAccessibilitySuper starts from to reach the editor's own methods. It is set at
// registration, so it has to be in place before a category method runs.
OBClass* category = nullptr;
using Visit = void(OBObject*, uint64_t, bool*);

// A null block, or one that gives no function of the Visit signature, makes this do nothing.
void enumerateUsingBlock(OBObject* self, OBSel, OBBlock* block) {
    const std::function<Visit>* visit = block ? block->function<Visit>() : nullptr;
    if (visit) DXAccessibilityEnumerateEditorButtons(self, *visit);
}

// Visits the same buttons as viewDidLoad, so each reference set there is cleared here, provided
// the editor still holds the button.
void clearReferences(OBObject* self, OBSel) {
    DXAccessibilityEnumerateEditorButtons(
        self, [](OBObject* button, uint64_t, bool*) { vxaxSetParentAnnotationPopoverViewController(button, nullptr); });
}

// The references go first because the buttons are found through the editor's outlets. Once the
// editor's own releaseOutlets has run, the visit could miss them and leave them pointing at the
// editor.
void releaseOutlets(OBObject* self, OBSel sel) {
    obSend<void>(self, obSel("_axClearReferencesToSelfInButtons"));
    VXAccessibilitySuper(category, self, sel);
}

// The editor opens the colours first, then the screen reader is sent to the first subview of the
// colour row. Nothing is posted when colorControls is not a view or has no subviews.
void showColorControlsMenu(OBObject* self, OBSel sel, UXControl* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    auto* colors = dynamic_cast<UXView*>(vxaxObjectForKey(self, "colorControls").get());
    if (colors && !colors->subviews().empty())
        vxaxPost(VXAccessibilityMoveToElementNotification, colors->subviews().front().get());
}

void labelAndMark(OBObject* control, std::string_view key) {
    vxaxSetLabel(control, VXAXLocString(key));
    vxaxSetTraits(control, VXAccessibilityTraitMenuItem);
}

// Works by position in the callout bar: 0 is the colours, 1 delete, 2 the note and 3 more items.
// With any count but four the positions can't be relied on, so nothing is labelled, the outlet
// buttons included.
void labelCalloutItems(OBObject* self) {
    Ref<OBObject> bar = vxaxObjectForKey(self, "calloutBar");
    OBValue controls = vxaxValueForKey(bar.get(), "controls");
    if (!controls.isArray() || controls.array().size() != 4) return;
    const OBArray& c = controls.array();
    // Off the pad, item 0 is the one button that opens the colours, so it needs a name and must be
    // an element. On the pad it is left alone, as the colour buttons speak for themselves.
    if (!isPad()) {
        labelAndMark(c[0].object().get(), "highlight.colors");
        vxaxSetIsElement(c[0].object().get(), true);
    }
    Ref<OBObject> annotation = vxaxObjectForKey(self, "annotation");
    OBValue note = vxaxValueForKey(annotation.get(), "annotationNote");
    // A missing note, a value that is not a string and an empty string all count as no note,
    // giving the "create" wording.
    const std::string_view noteKey = note.isString() && !note.string().empty() ? "edit.annotation" : "create.annotation";
    // The bar's item and the editor's outlet are both labelled. Where they are the same object,
    // the second pass sets the same values again.
    for (OBObject* item : {c[2].object().get(), vxaxObjectForKey(self, "addNoteButton").get()}) labelAndMark(item, noteKey);
    for (OBObject* item : {c[1].object().get(), vxaxObjectForKey(self, "deleteButton").get()})
        labelAndMark(item, "delete.annotation");
    for (OBObject* item : {c[3].object().get(), vxaxObjectForKey(self, "rightArrowButton").get()})
        labelAndMark(item, "show.next.items.menu.button");
}

// The editor's own viewDidLoad runs first so that the buttons exist to be visited.
void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    DXAccessibilityEnumerateEditorButtons(self, [self](OBObject* button, uint64_t tag, bool*) {
        // Tags without a key, such as 5 or the 0 of the fixed buttons, keep the label they have.
        if (std::optional<std::string_view> key = DXAccessibilityColorButtonLabelKey(tag)) {
            const std::string text = VXAXLocString(*key);
            // An empty localized string must not wipe out the editor's own label.
            if (!text.empty()) vxaxSetLabel(button, text);
        }
        vxaxSetTraits(button, VXAccessibilityTraitMenuItem);
        vxaxSetParentAnnotationPopoverViewController(button, self);
    });
    // Names the fixed buttons, which the visit above gave traits and a reference but no label.
    labelCalloutItems(self);
}

// Picks the first selected button in visiting order, or else the first button visited. With
// colours in an array and blue selected, the visit ends at the third button; with no colours
// visited and nothing selected, the add-note button is chosen.
void didShow(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> first, selected;
    DXAccessibilityEnumerateEditorButtons(self, [&](OBObject* button, uint64_t, bool* stop) {
        if (!first) first = Ref<OBObject>(button);
        if (vxaxBoolValueForKey(button, "isSelected")) {
            selected = Ref<OBObject>(button);
            *stop = true;
        }
    });
    vxaxPost(VXAccessibilityMoveToElementNotification, (selected ? selected : first).get());
}

// Runs after the editor's own update, so isSelected is current. Only the button, menu-item and
// selected bits change: button plus selected becomes menu item plus selected while the button
// stays selected, and menu item alone once it is not.
void updateAppearance(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    DXAccessibilityEnumerateEditorButtons(self, [](OBObject* button, uint64_t, bool*) {
        uint64_t traits = (UXAccessibility::traits(button) & ~UXAccessibilityTraitButton) | VXAccessibilityTraitMenuItem;
        if (vxaxBoolValueForKey(button, "isSelected"))
            traits |= UXAccessibilityTraitSelected;
        else
            traits &= ~UXAccessibilityTraitSelected;
        vxaxSetTraits(button, traits);
    });
}

}  // namespace

// The stop flag is shared by both loops, so a visitor that stops at a colour never sees the fixed
// buttons. A colorControls that is not an array, such as the colour row's view, is passed over,
// and so are absent buttons.
void DXAccessibilityEnumerateEditorButtons(OBObject* editor, const DXAccessibilityButtonVisitor& visit) {
    bool stop = false;
    OBValue colors = vxaxValueForKey(editor, "colorControls");
    if (colors.isArray())
        for (const OBValue& control : colors.array()) {
            Ref<OBObject> button = control.isObject() ? control.object() : nullptr;
            if (!button) continue;
            visit(button.get(), uint64_t(vxaxIntegerValueForKey(button.get(), "tag")), &stop);
            if (stop) return;
        }
    for (std::string_view key : {"addNoteButton", "deleteButton", "rightArrowButton"}) {
        Ref<OBObject> button = vxaxObjectForKey(editor, key);
        if (!button) continue;
        visit(button.get(), 0, &stop);
        if (stop) return;
    }
}

// Tag 5 is a colour button too but has no key here, so callers must allow for an empty result and
// leave that button's label alone.
std::optional<std::string_view> DXAccessibilityColorButtonLabelKey(uint64_t tag) {
    switch (tag) {
        case 1: return "highlight.color.yellow";
        case 2: return "highlight.color.green";
        case 3: return "highlight.color.blue";
        case 4: return "highlight.color.pink";
        case 6: return "highlight.underline";
        default: return std::nullopt;
    }
}

OB_REGISTERS_FN(obRegisterDXHighlightColorEditorControllerAccessibility);

void obRegisterDXHighlightColorEditorControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXHighlightColorEditorControllerAccessibility", "DXHighlightColorEditorController");
    d.method("_axEnumerateButtonsUsingBlock:", &enumerateUsingBlock)
        .method("_axClearReferencesToSelfInButtons", &clearReferences)
        .method("releaseOutlets", &releaseOutlets)
        .method("showColorControlsMenu:", &showColorControlsMenu)
        .method("viewDidLoad", &viewDidLoad)
        .method("didShow", &didShow)
        .method("p_updateAppearance", &updateAppearance);
    // Kept for the VXAccessibilitySuper calls in the methods registered above.
    category = d.categoryClass();
}
