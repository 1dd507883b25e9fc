// The appearance popover: its brightness slider and text-size buttons named,
// changes of theme and size announced, and the theme selector one touch
// container whose own captions are not read apart.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXView.h"

namespace {

// Shared by the handlers below and set once, when the category is registered.
OBClass* category = nullptr;

void changeAppearanceStyle(OBObject* self, OBSel sel, int64_t style) {
    // The change is made first and spoken after, so the announcement follows the work it reports.
    VXAccessibilitySuper(category, self, sel, style);
    flaxAnnounce(FLAXLocString("selected"));
}

void increaseFontSize(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    flaxAnnounce(FLAXLocString("font.size.increased"));
}

void decreaseFontSize(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    flaxAnnounce(FLAXLocString("font.size.decreased"));
}

void viewDidAppear(OBObject* self, OBSel sel, bool animated) {
    VXAccessibilitySuper(category, self, sel, animated);
    // The slider is fetched once and kept, as it gets both a label and an identifier; the buttons
    // below need just a label. A popover without the slider skips this block.
    if (Ref<OBObject> slider = flaxField(self, "_brightnessSlider")) {
        flaxSetLabel(slider.get(), FLAXLocString("brightness.button"));
        obSend<void>(slider.get(), obSel("setAccessibilityIdentifier:"), std::string("BrightnessSlider"));
    }
    flaxLabelField(self, "_sizeSmallerButton", "decrease.font.size.button");
    flaxLabelField(self, "_sizeLargerButton", "increase.font.size.button");
}

UXView* themeContainer(OBObject* self, OBSel sel) {
    UXView* container = VXAccessibilitySuper<UXView*>(category, self, sel);
    // Loading is run after the getter has answered, so captions made along with the container are
    // found. It is repeated on each call, and this category's part then only sets the same values
    // again. The load step must not call themeContainer itself, or the two would call each other
    // without end.
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
    return container;
}

Ref<UXTableViewCell> cellForRow(OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> cell = VXAccessibilitySuper<Ref<UXTableViewCell>>(category, self, sel, table, indexPath);
    // Reads the underscored field and not the themeContainer getter, which would run the load step
    // for every row.
    Ref<OBObject> container = flaxField(self, "_themeContainer");
    // Only the row tied to the theme container is changed; the others keep the traits and label
    // the table gave them.
    if (cell && container && vxaxElementIsAncestor(container.get(), cell.get())) {
        // Replaces the traits instead of adding to them, so the row no longer counts as a button
        // or anything else it was.
        obSend<void>(cell.get(), obSel("setAccessibilityTraits:"), VXAccessibilityTraitTouchContainer);
        flaxSetLabel(cell.get(), FLAXLocString("theme.selector.container"));
    }
    return cell;
}

// The captions are not read apart: each theme's button says its caption instead (it has no title of its own).
void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    for (std::string_view name : {"_themeWhiteLabel", "_themeSepiaLabel", "_themeNightLabel"}) {
        Ref<OBObject> caption = flaxField(self, name);
        // A caption that does not exist yet is passed over; a later load picks it up.
        if (!caption) continue;
        obSend<void>(caption.get(), obSel("setIsAccessibilityElement:"), false);
        // The caption sits inside its theme's button, so the parent view is the control to name.
        // Any other kind of parent gets no label.
        Ref<OBObject> button = flaxField(caption.get(), "superview");
        if (button && obIsKindOfClass(button.get(), obClassOf<UXButton>())) {
            // Taken from the caption's own text, so the spoken name matches what is on screen
            // without a separate key.
            flaxSetLabel(button.get(), vxaxValueForKey(caption.get(), "text").stringValue());
            // Set openly because the button has to stay reachable once its caption is hidden from
            // the screen reader.
            obSend<void>(button.get(), obSel("setIsAccessibilityElement:"), true);
        }
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLAppearanceViewControllerAccessibility);

void obRegisterFLAppearanceViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLAppearanceViewControllerAccessibility", "FLAppearanceViewController");
    // The load step is registered as a method as well, so themeContainer and the platform reach it
    // through the same selector.
    d.method("_changeAppearanceStyle:", &changeAppearanceStyle)
        .method("increaseFontSize:", &increaseFontSize)
        .method("decreaseFontSize:", &decreaseFontSize)
        .method("viewDidAppear:", &viewDidAppear)
        .method("themeContainer", &themeContainer)
        .method("tableView:cellForRowAtIndexPath:", &cellForRow)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation);
    category = d.categoryClass();
}
