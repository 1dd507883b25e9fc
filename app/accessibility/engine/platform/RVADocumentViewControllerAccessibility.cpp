// The document editor's toolbars name their buttons: the document screen's
// tools, insert, inspector, reading mode, sharing and tips buttons (a lone right
// item is the debug menu), the document manager's add and share buttons in its
// normal mode and delete and duplicate in editing; the find panel names its
// fields and buttons, its view knows the panel while loaded, its find-next
// lets the match be spoken and the screen reader's escape leaves it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVKKitAccessibilitySupport.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXView.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

OBClass* documentScreen = nullptr;
OBClass* managerScreen = nullptr;
OBClass* findPanel = nullptr;

using Labels = std::initializer_list<std::pair<const char*, const char*>>;

// Labels each object found by key; answers the keys that held nothing.
std::vector<const char*> labelByKeys(OBObject* self, Labels labels) {
    std::vector<const char*> missing;
    for (const auto& [key, label] : labels) {
        Ref<OBObject> object = rvaxValueForKey(self, key).object();
        if (object) rvaxKitSetLocalizedLabel(object.get(), label);
        else missing.push_back(key);
    }
    return missing;
}

void loadApplicationToolbar(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(documentScreen, sel)) RVAccessibilitySuper<void>(documentScreen, self, sel);
    labelByKeys(self, {{"toolsButton", "tools"}, {"insertButton", "insert"}, {"inspectorButton", "inspector"},
                       {"readModeButton", "readmode"}, {"sharingButton", "share.button.label"}, {"coachingTipsButton", "coaching.tips.button.label"}});
    if (Ref<OBObject> tips = rvaxValueForKey(self, "coachingTipsButton").object())
        obSend<void>(tips.get(), obSel("setAccessibilityHint:"), RVAccessibilityLocalizedString("coaching.tips.button.help"));
    const OBValue right = rvaxValueForKey(self, "rightApplicationToolbarItems");
    if (right.isArray() && right.array().size() == 1)
        if (Ref<OBObject> item = right.array()[0].object()) obSend<void>(item.get(), obSel("setAccessibilityLabel:"), std::string("Debug menu"));
}

void labelManagerToolbar(OBObject* self, bool editing) {
    if (editing) {
        labelByKeys(self, {{"_deleteButton", "delete.button"}, {"_duplicateButton", "duplicate.button"}});
        return;
    }
    for (const char* key : labelByKeys(self, {{"_addButton", "create.document.button.label"}, {"_shareButton", "share.button.label"}}))
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch(std::string_view(key) == "_addButton" ? "Add button should not be nil." : "Share button should not be nil.");
}

// The panel's view points back at the panel (not retained, so it clears itself when the panel goes).
void setFindParent(OBObject* self, OBObject* controller) {
    if (auto* view = dynamic_cast<UXView*>(rvaxValueForKey(self, "view").object().get())) rvaxSetParentFindReplaceController(view, controller);
}

void findPanelDidLoad(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(findPanel, sel)) RVAccessibilitySuper<void>(findPanel, self, sel);
    labelByKeys(self, {{"_findField", "find.field"}, {"_nextButton", "next.findreplace"}, {"_previousButton", "previous.findreplace"},
                       {"_replaceWithField", "replace.field"}, {"_gearButton", "options.button"}});
    setFindParent(self, self);
}

void findPanelDidUnload(OBObject* self, OBSel sel) {
    setFindParent(self, nullptr);
    if (RVAccessibilitySuperResponds(findPanel, sel)) RVAccessibilitySuper<void>(findPanel, self, sel);
}

// The editing controller of the panel's find-replace controller, when it has the text editing category's block.
Ref<OBObject> selectionEditor(OBObject* finder) {
    static const OBSel perform = obSel("rvaxPerformBlockAffectingTextSelection:");
    Ref<OBObject> editor = finder ? rvaxValueForKey(finder, "editingController").object() : nullptr;
    return editor && obRespondsToSelector(editor.get(), perform) ? editor : nullptr;
}

// With the advanced text search, the selection a find-next makes posts no selection change (it would talk over
// the match); the find-replace controller's category then speaks the match.
void findNext(OBObject* self, OBSel sel, OBObject* sender) {
    auto own = [&] {
        if (RVAccessibilitySuperResponds(findPanel, sel)) RVAccessibilitySuper<void>(findPanel, self, sel, sender);
    };
    Ref<OBObject> finder = rvaxValueForKey(self, "findReplaceController").object();
    Ref<OBObject> editor = RVAccessibility::sharedInstance()->supportsAdvancedTextSearchExperience() ? selectionEditor(finder.get()) : nullptr;
    if (!editor) {
        own();
        return;
    }
    obSend<void>(editor.get(), obSel("rvaxPerformBlockAffectingTextSelection:"), std::function<void()>(own));
    static const OBSel told = obSel("rvaxDidChangeActiveFindResult");
    if (obRespondsToSelector(finder.get(), told)) obSend<void>(finder.get(), told);
}

// The screen reader's escape leaves the find panel through the panel's own exit.
bool exitFind(OBObject* self, OBSel) {
    static const OBSel exit = obSel("exitFind:");
    if (!obRespondsToSelector(self, exit)) return false;
    obSend<void>(self, exit, static_cast<OBObject*>(nullptr));
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADocumentViewControllerAccessibility);

void obRegisterRVADocumentViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVADocumentViewControllerAccessibility", "RVADocumentViewController");
    d.method("loadApplicationToolbar", &loadApplicationToolbar);
    documentScreen = d.categoryClass();

    RVAccessibilitySafeCategoryDefinition m("RVADocumentManagerViewControllerAccessibility", "RVADocumentManagerViewController");
    // Its toolbar is the normal mode's once loaded, and each mode's after the editing state changes.
    m.method("viewDidLoad", +[](OBObject* self, OBSel sel) {
         if (RVAccessibilitySuperResponds(managerScreen, sel)) RVAccessibilitySuper<void>(managerScreen, self, sel);
         labelManagerToolbar(self, false);
     })
        .method("setEditing:animated:", +[](OBObject* self, OBSel sel, bool editing, bool animated) {
            if (RVAccessibilitySuperResponds(managerScreen, sel)) RVAccessibilitySuper<void>(managerScreen, self, sel, editing, animated);
            labelManagerToolbar(self, editing);
        });
    managerScreen = m.categoryClass();

    RVAccessibilitySafeCategoryDefinition f("RVAFindReplaceUIControllerAccessibility", "RVAFindReplaceUIController");
    f.method("viewDidLoad", &findPanelDidLoad)
        .method("viewDidUnload", &findPanelDidUnload)
        .method("findNext:", &findNext)
        .method("rvaxExitFind", &exitFind)
        .method("accessibilityPerformEscape", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("rvaxExitFind")); });
    findPanel = f.categoryClass();
}
