// The first-launch screen changes the screen with either of its buttons: once
// the button's own action ran, the screen reader is told. A table-based
// inspector pane makes its checkable image rows elements named by their image.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "platform/frameworks/rvreading/app/RVDCheckableTableViewCell.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Both handles are filled in at registration. The methods below pass them to reach the
// implementation that their category covers.
OBClass* firstLaunch = nullptr;
OBClass* inspectorPane = nullptr;

template <class T>
std::vector<T*> viewsOf(OBObject* controller) {
    // The result holds plain pointers to views in the controller's tree, so it is meant for use at
    // once, not for keeping.
    return rvaxKitDescendantsOfKind<T>(rvaxKitViewOf(controller));
}

void firstLaunchDidLoad(OBObject* self, OBSel sel) {
    // The covered method runs first so that buttons it creates are already in the view when they
    // are looked up. The check allows for a class with nothing to call.
    if (RVAccessibilitySuperResponds(firstLaunch, sel)) RVAccessibilitySuper<void>(firstLaunch, self, sel);
    // Added after the screen's own targets, so it runs after them.
    for (UXButton* button : viewsOf<UXButton>(self))
        button->addTarget_action_forControlEvents(self, obSel("rvaxFirstLaunchButtonWasTapped:"), UXControlEventTouchUpInside);
}

// Runs at each appearance, so the rows are named by the images they show at that time.
void paneDidAppear(OBObject* self, OBSel sel, bool animated) {
    if (RVAccessibilitySuperResponds(inspectorPane, sel)) RVAccessibilitySuper<void>(inspectorPane, self, sel, animated);
    for (RVDCheckableTableViewCell* cell : viewsOf<RVDCheckableTableViewCell>(self)) {
        Ref<UXImage> image = cell->imageButton() ? cell->imageButton()->imageForState(UXControlStateNormal) : nullptr;
        const std::string name = image ? UXAccessibility::label(image.get()) : std::string();
        // A row with no image button, no image or an unlabelled image is left as it was, instead
        // of becoming an element without a name.
        if (name.empty()) continue;
        obSend<void>(cell, obSel("setIsAccessibilityElement:"), true);
        obSend<void>(cell, obSel("setAccessibilityLabel:"), name);
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAFirstLaunchViewControllerAccessibility);

void obRegisterRVAFirstLaunchViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition f("RVAFirstLaunchViewControllerAccessibility", "RVAFirstLaunchViewController");
    // The buttons' added target is the controller itself, so the category also has to give it this
    // action method.
    f.method("viewDidLoad", &firstLaunchDidLoad).method("rvaxFirstLaunchButtonWasTapped:", +[](OBObject*, OBSel, OBObject*) {
        UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
    });
    // Each category keeps its own handle, since a super call made with the other one would start
    // from the wrong class.
    firstLaunch = f.categoryClass();
    RVAccessibilitySafeCategoryDefinition p("RVDTableViewBasedInspectorPaneAccessibility", "RVDTableViewBasedInspectorPane");
    p.method("viewDidAppear:", &paneDidAppear);
    inspectorPane = p.categoryClass();
}
