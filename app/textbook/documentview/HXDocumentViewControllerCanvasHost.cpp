// HXDocumentViewController: the textbook's canvas view controller as the host of its canvas, the editor class
// the canvas edits text with, and the edit menu kept away while the canvas shows one of its pop-overs.

#include "HXDocumentViewController.h"

#include "app/textbook/annotations/canvas/HXWPEditingController.h"
#include "app/textbook/documentview/HXVynCanvasViewController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerCanvasHost);

namespace {

// The textbook's editor: the canvas controller makes it by this name when editing of a text rep begins.
std::string wpEditorClassOverride(OBObject*) { return obClassName(obClassOf<HXWPEditingController>()); }

bool allowEditMenuToAppear(OBObject* self) {
    auto* cvc = dynamic_cast<HXVynCanvasViewController*>(static_cast<HXDocumentViewController*>(self)->canvasViewController());
    return !(cvc && cvc->isPresentingPopover());
}

}  // namespace

void obRegisterHXDocumentViewControllerCanvasHost(OBRegistry& r) {
    r.extend<HXDocumentViewController>()
        .method<std::string(OBObject*)>("canvasViewControllerClassName", [](OBObject*) { return std::string("HXVynCanvasViewController"); })
        .method<std::string(OBObject*)>("wpEditorClassOverride", &wpEditorClassOverride)
        .method<bool(OBObject*)>("allowEditMenuToAppear", &allowEditMenuToAppear);
}
