// The switcher between contents, bookmarks and notes: its bar, its switch and
// its content are each read as one group, and a switch re-reads the screen.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Filled when the category is registered below. The overrides hand it to VXAccessibilitySuper to
// reach the implementation they replace, so registration has to come before any call to them.
OBClass* category = nullptr;

void loadView(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // Marks go on after the replaced loadView has run, because the fields are read here and a
    // field that reads null is skipped. FLViewAccessibility compares against these exact strings,
    // so a mark has to change in both places.
    for (auto [field, identification] : {std::pair{"view", "ContainerParent"}, std::pair{"_switcherToolbar", "SwitcherToolbar"},
                                         std::pair{"_contentView", "SwitchContentView"}})
        if (Ref<OBObject> view = flaxField(self, field)) vxaxSetIdentification(view.get(), identification);
}

UXSegmentedControl* tableSwitch(OBObject* self, OBSel sel) {
    UXSegmentedControl* control = VXAccessibilitySuper<UXSegmentedControl*>(category, self, sel);
    // This mark does two jobs in FLViewAccessibility: it makes the switch a group and grows its
    // touch frame upwards and downwards.
    if (control) vxaxSetIdentification(control, "TableSwitchSegment");
    return control;
}

void tableSwitchPressed(OBObject* self, OBSel sel, OBObject* sender) {
    VXAccessibilitySuper(category, self, sel, sender);
    // Posted after the replaced handler returns, so the screen is read again with the new choice
    // in place.
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLSwitcherContentAccessibility);

void obRegisterFLSwitcherContentAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLSwitcherContentAccessibility", "FLSwitcherContent");
    d.method("loadView", &loadView).method("_tableSwitch", &tableSwitch).method("tableSwitchPressed:", &tableSwitchPressed);
    category = d.categoryClass();
}
