// The note popover's editor clears its text view's reference to it.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Undoes what the note editor's viewDidLoad set. The text view is reached through the inner
// editor, so this has to run while the popover still holds that editor.
void clearReferences(OBObject* self, OBSel) {
    Ref<OBObject> editor = vxaxObjectForKey(self, "noteEditorViewController");
    vxaxSetParentAnnotationPopoverViewController(vxaxObjectForKey(editor.get(), "textView").get(), nullptr);
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXNotePopoverEditorControllerAccessibility);

// The one method added does not call super, so the category class need not be kept.
void obRegisterDXNotePopoverEditorControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXNotePopoverEditorControllerAccessibility", "DXNotePopoverEditorController");
    d.method("_axClearReferencesToSelfInButtons", &clearReferences);
}
