// The library screen: its toolbar is read first and its collections, back, edit and view-type buttons say
// what they are; the escape gesture goes back.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/library/FLAXLibraryElements.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXSearchBar.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <string>

namespace {

// Handed to VXAccessibilitySuper by the replacements below, so that a call goes on to the code
// this category wraps. Registration fills it in.
OBClass* category = nullptr;
// Set only while the view-type toggle's custom view is read: that read must not label again.
bool readingToggle = false;

// Sent by name and not called directly: the series screen's category replaces the same selector,
// and a direct call to applyAccessibilityInfo would skip its heading labels.
void apply(OBObject* self) { obSend<void>(self, obSel("flaxApplyAccessibilityInfo")); }

// The wrapped code runs first, here and in the replacements below, so that labels go on the bars
// as it leaves them.
void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    apply(self);
}

// Registered for both the begin and the end of editing; sel carries which of the two is running on
// to the wrapped code.
void searchBarEditing(OBObject* self, OBSel sel, UXSearchBar* bar) {
    VXAccessibilitySuper(category, self, sel, bar);
    apply(self);
}

// The collections button's spoken value is a copy of its title text, taken when the labels are
// applied. Without a new pass after a title change, the button would still say the old title.
void setCollectionsTitle(OBObject* self, OBSel sel, std::string title, bool series) {
    VXAccessibilitySuper(category, self, sel, title, series);
    apply(self);
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    apply(self);
}

// The labels are applied through the collectionsBarButton key, not to the button held here, which
// is handed back to the caller untouched.
UXBarButtonItem* collectionsBarButtonForSeries(OBObject* self, OBSel sel, bool series) {
    UXBarButtonItem* button = VXAccessibilitySuper<UXBarButtonItem*>(category, self, sel, series);
    apply(self);
    return button;
}

void viewTypeTogglePressed(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    // The block owns a reference to the screen, so the screen is still there if the block runs
    // after this call has returned.
    Ref<OBObject> keep(self);
    FLAccessibilityPerformSafeBlock([keep] { obSend<void>(keep.get(), obSel("_vxaxSetButtonLabel")); });
}

// Labels again right after the wrapped update, so that a custom view it has put in the item gets
// its name too.
void updateViewTypeToggle(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_vxaxSetButtonLabel"));
}

// Sends the back button's own action with no sender, so that escape and the button take the same
// path. The true result tells the caller that the gesture was handled.
bool performEscape(OBObject* self, OBSel) {
    if (__VXAccessibilityPerformSafeBlock([self] { obSend<void>(self, obSel("backButtonPressed:"), static_cast<OBObject*>(nullptr)); }))
        VXAccessibilityAbort();
    return true;
}

// These readers give the screen's inner parts a selector each, with the class the part is expected
// to have. applyAccessibilityInfo and the series category ask for the parts through those
// selectors.
Ref<OBObject> collectionsBarButton(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "collectionsBarButton", "UXButton"); }
Ref<OBObject> toolbar(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "toolbar", "UXToolbar"); }
Ref<OBObject> embeddedHeaderToolbar(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "embeddedHeaderToolbar", "UXToolbar"); }
Ref<OBObject> backBarButtonItem(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "backBarButtonItem", "UXBarButtonItem"); }
Ref<OBObject> editBarButtonItem(OBObject* self, OBSel) { return FLAXCastValueForKey(self, "editBarButtonItem", "UXBarButtonItem"); }
Ref<OBObject> embeddedHeaderSearchField(OBObject* self, OBSel) {
    return FLAXCastValueForKey(self, "embeddedHeaderSearchField", "UXSearchBar");
}

Ref<OBObject> sendForObject(OBObject* self, const char* selector) { return obSend<Ref<OBObject>>(self, obSel(selector)); }

// Sets fixed names and freshly read values, so it can run again after any change without adding
// up. The button and search blocks are guarded separately: a screen with no edit button still gets
// its back button and search field named. The toolbar's 1001 against the embedded header's 999
// puts the toolbar first in reading order.
void applyAccessibilityInfo(OBObject* self, OBSel) {
    FLAXSetSortPriority(sendForObject(self, "_flaxToolbar").get(), 1001);
    FLAXSetSortPriority(sendForObject(self, "_flaxEmbeddedHeaderToolbar").get(), 999);
    if (Ref<OBObject> collections = sendForObject(self, "flaxCollectionsBarButton")) {
        FLAXSetLabel(collections.get(), FLAXLocString("collection.button"));
        Ref<OBObject> title = vxaxValueForKey(collections.get(), "titleLabel").object();
        // With no title label the value becomes empty, so an earlier title does not linger.
        FLAXSetValue(collections.get(), title ? vxaxValueForKey(title.get(), "text").string() : std::string());
    }
    if (Ref<OBObject> back = sendForObject(self, "_flaxBackBarButtonItem")) {
        // Named here, the back button is reached whatever its artwork.
        Ref<OBObject> button = FLAXSpeakingObjectOfBarItem(back);
        FLAXMakeElement(button.get(), UXAccessibilityTraitButton);
        FLAXSetLabel(button.get(), FLAXLocString("back.button"));
    }
    // Just a hint is added to the edit button; its label and traits stay as they are.
    if (Ref<OBObject> edit = sendForObject(self, "_flaxEditBarButtonItem"))
        FLAXSetHint(FLAXSpeakingObjectOfBarItem(edit).get(), FLAXLocString("edit.button.hint"));
    // The search bar's field is where the screen reader types: an element of its own, named.
    if (Ref<OBObject> search = sendForObject(self, "_flaxEmbeddedHeaderSearchField"))
        if (Ref<OBObject> field = vxaxValueForKey(search.get(), "searchField").object()) {
            FLAXMakeElement(field.get(), UXAccessibilityTraitSearchField);
            FLAXSetLabel(field.get(), FLAXLocString("search.field"));
        }
}

// Names the view the next press will show, not the one on screen: viewType 0, the grid, gives
// "list.view", and after a press to 1 the label is "grid.view".
void setButtonLabel(OBObject* self, OBSel) {
    if (readingToggle) return;
    // Reading the item by key can run code that sends _vxaxSetButtonLabel again. With the flag up
    // that inner call returns at once, so there is neither endless recursion nor a second layout
    // notification.
    readingToggle = true;
    Ref<OBObject> item = vxaxValueForKey(self, "_viewTypeToggleBarButtonItem").object();
    Ref<OBObject> custom = item ? vxaxValueForKey(item.get(), "customView").object() : nullptr;
    // Lowered as soon as both reads are done, since a flag left up would stop all later labelling,
    // on other library screens too: it is shared by the whole process.
    readingToggle = false;
    const int64_t viewType = vxaxValueForKey(self, "viewType").longLongValue();
    // A control named here is reached whatever its artwork.
    FLAXMakeElement(custom.get(), UXAccessibilityTraitButton);
    FLAXSetLabel(custom.get(), FLAXLocString(viewType == 0 ? "list.view" : "grid.view"));
    // Comes after the label is set, so a screen reader that looks again on hearing this finds the
    // new name.
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLLibraryViewControllerAccessibility);

void obRegisterFLLibraryViewControllerAccessibility(OBRegistry&) {
    // The series screen's category refers to this one by its name string, so the two have to
    // change together.
    VXAccessibilitySafeCategoryDefinition d("FLLibraryViewControllerAccessibility", "FLLibraryViewController");
    d.method("viewWillAppear:", &viewWillAppear)
        .method("searchBarTextDidBeginEditing:", &searchBarEditing)
        .method("searchBarTextDidEndEditing:", &searchBarEditing)
        .method("setCollectionsBarButtonTitle:tintForSeries:", &setCollectionsTitle)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("_collectionsBarButtonForSeries:", &collectionsBarButtonForSeries)
        .method("viewTypeToggleButtonPressed:", &viewTypeTogglePressed)
        .method("_theme_updateViewTypeToggleBarButtonItem", &updateViewTypeToggle)
        .method("accessibilityPerformEscape", &performEscape)
        .method("flaxCollectionsBarButton", &collectionsBarButton)
        .method("_flaxToolbar", &toolbar)
        .method("_flaxEmbeddedHeaderToolbar", &embeddedHeaderToolbar)
        .method("_flaxBackBarButtonItem", &backBarButtonItem)
        .method("_flaxEditBarButtonItem", &editBarButtonItem)
        .method("_flaxEmbeddedHeaderSearchField", &embeddedHeaderSearchField)
        .method("flaxApplyAccessibilityInfo", &applyAccessibilityInfo)
        .method("_vxaxSetButtonLabel", &setButtonLabel);
    // Needed before any replacement that calls through to the wrapped code is run.
    category = d.categoryClass();
}
