// Screens that replace what is shown say so: opening a document, leaving the
// template chooser, picking a tool; insert panes hand out their icon (a paged
// one its page, and focus on a new page's first button) and an image chooser
// lists its image layers as its elements.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Each pointer is the category class through which the matching functions call the previous
// implementation. Registration fills them in. The image pane and the image chooser call no
// previous implementation and so keep none.
OBClass* manager = nullptr;
OBClass* templates = nullptr;
OBClass* tools = nullptr;
OBClass* panel = nullptr;
// The page last spoken, counted from 1; 0 before the first scroll.
const char kSpokenPage = 0;

void openDocument(OBObject* self, OBSel sel, OBObject* info, bool animated) {
    RVAccessibilitySuper<void>(manager, self, sel, info, animated);
    // Posted after the previous implementation has returned, so that the screen reader is not told
    // of a new screen before the opening has been started.
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void cancel(OBObject* self, OBSel sel) {
    RVAccessibilitySuper<void>(templates, self, sel);
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

void selectImage(OBObject* self, OBSel sel, uint64_t index) {
    RVAccessibilitySuper<void>(tools, self, sel, index);
    // Picking a tool is reported as a layout change, the lighter notice, and not as a new screen.
    RVAccessibilityPostLayoutChangedNotification();
}

// Gives the pane's icon only if it really is an image. Null is returned both for no icon and for
// an object of another kind, but only the second is reported, and only while validation checks are
// on.
Ref<OBObject> paneIcon(OBObject* self, OBSel) {
    Ref<OBObject> icon = rvaxValueForKey(self, "paneIcon").object();
    if (icon && !dynamic_cast<UXImage*>(icon.get())) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("paneIcon of %@ is not an image", obClassNameOf(self));
        return nullptr;
    }
    return icon;
}

// Lists the sublayers in their own order, so an element's index is its layer's index. A missing
// layer, or a value that is no layer, gives an empty list.
std::vector<Ref<OBObject>> imageLayers(OBObject* self, OBSel) {
    std::vector<Ref<OBObject>> out;
    auto* layer = dynamic_cast<UXLayer*>(rvaxValueForKey(self, "mImagesLayer").object().get());
    if (!layer) return out;
    for (const Ref<UXLayer>& sub : layer->sublayers()) out.emplace_back(sub.get());
    return out;
}

std::string panelScrollStatus(OBObject* self, OBSel, OBObject*) {
    const int64_t count = rvaxIntegerValueForKey(self, "pageViewsCount");
    // With no pages there is nothing to say, and the text stays empty instead of reading page 1 of
    // 0.
    if (count <= 0) return {};
    // The index counts from 0 and the spoken page from 1: index 0 with a count of 2 is read as
    // page 1 of 2.
    return obStringWithFormat(RVAccessibilityLocalizedString("page.number.of.number"),
                              RVAccessibilityLocalizedNumber(OBValue(rvaxIntegerValueForKey(self, "selectedIndex") + 1)),
                              RVAccessibilityLocalizedNumber(OBValue(count)));
}

// A scroll that lands on another page moves focus to that page's first button.
void panelDidScroll(OBObject* self, OBSel sel, OBObject* scrollView) {
    if (RVAccessibilitySuperResponds(panel, sel)) RVAccessibilitySuper<void>(panel, self, sel, scrollView);
    const int64_t page = rvaxIntegerValueForKey(self, "selectedIndex");
    const uint64_t spoken = __RVAccessibilityGetAssociatedUnsignedInteger(self, &kSpokenPage);
    // Stored before any return, so the page counts as visited even when no button is found on it.
    // The stored number is the index plus one, which leaves 0 free to mean that no scroll has been
    // seen.
    __RVAccessibilitySetAssociatedUnsignedInteger(self, &kSpokenPage, uint64_t(page) + 1);
    // Index 0 stores 1 on the first scroll and stops here; a second scroll at index 0 finds 1 and
    // stops too. At index 1 the stored 1 differs from 2, so focus moves on.
    if (spoken == 0 || spoken == uint64_t(page) + 1) return;
    const OBValue pages = rvaxValueForKey(self, "pageViews");
    // An index outside the array, a pageViews that is no array and an entry that is no view all
    // leave this null.
    UXView* view = pages.isArray() && page >= 0 && size_t(page) < pages.array().size() ? dynamic_cast<UXView*>(pages.array()[size_t(page)].object().get()) : nullptr;
    const std::vector<UXButton*> buttons = rvaxKitDescendantsOfKind<UXButton>(view);
    // The search covers all depths, so a button inside a nested view of the page is found as well.
    Ref<OBObject> button(buttons.empty() ? nullptr : buttons.front());
    // Without a button no notification is posted, and focus stays where the screen reader has it.
    if (!button) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Unable to find the first button in the insert pane.");
        return;
    }
    // The button goes along as the argument, which tells the screen reader where to put its focus.
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(button));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADocumentManagerAccessibility);

// Declares the six categories. The pointers are taken only after the methods have been added, and
// each must be set before its functions first call the previous implementation.
void obRegisterRVADocumentManagerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition m("RVADocumentManagerAccessibility", "RVADocumentManager");
    m.method("openDocumentForInfo:animated:", &openDocument);
    manager = m.categoryClass();
    RVAccessibilitySafeCategoryDefinition t("RVATemplateViewControllerAccessibility", "RVATemplateViewController");
    t.method("_cancel", &cancel);
    templates = t.categoryClass();
    RVAccessibilitySafeCategoryDefinition c("RVAToolsChooserViewControllerAccessibility", "RVAToolsChooserViewController");
    c.method("didSelectImageAtIndex:", &selectImage);
    tools = c.categoryClass();
    RVAccessibilitySafeCategoryDefinition("RVAInsertImagePaneAccessibility", "RVAInsertImagePane").method("rvaxPaneIcon", &paneIcon);
    RVAccessibilitySafeCategoryDefinition insertPanel("RVAInsertPanelPaneAccessibility", "RVAInsertPanelPane");
    insertPanel.method("rvaxPaneIcon", &paneIcon)
        .method("accessibilityScrollStatusForScrollView:", &panelScrollStatus)
        .method("scrollViewDidScroll:", &panelDidScroll);
    panel = insertPanel.categoryClass();
    RVAccessibilitySafeCategoryDefinition chooser("RVAImageChooserViewAccessibility", "RVAImageChooserView");
    // Builds the element count and the lookup by index from imageLayers.
    rvaxKitListElements<&imageLayers>(chooser);
    // The chooser itself must not be an element, or the screen reader would stop at it and not
    // reach the layers inside.
    chooser.method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; });
}
