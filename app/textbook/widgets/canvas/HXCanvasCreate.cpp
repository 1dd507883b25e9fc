#include "HXCanvasCreate.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

namespace {

constexpr const char* kFunction = "void HXCanvasCreateWithClass(id, RVDInteractiveCanvasController **, RVDVynCanvasViewController **, Class, Class)";

// The textbook's canvas editor, where the program has one (the annotations build it).
void giveCanvasEditor(RVDInteractiveCanvasController* icc) {
    OBClass* cls = obClassNamed("HXCanvasEditor");
    Ref<OBObject> editor = cls ? cls->makeInstance() : nullptr;
    static const OBSel init = obSel("initWithInteractiveCanvasController:");
    if (!editor) return;
    if (obRespondsToSelector(editor.get(), init)) obSend<void>(editor.get(), init, static_cast<OBObject*>(icc));
    icc->setCanvasEditor(editor.get());
}

}  // namespace

bool HXCanvasCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc,
                             OBClass* iccClass, OBClass* cvcClass) {
    if (!icc || !cvc) return false;
    if (!iccClass) iccClass = obClassOf<RVWPInteractiveCanvasController>();
    if (!cvcClass) cvcClass = obClassOf<RVWPVynCanvasViewController>();
    if (!*icc && !iccClass->isSubclassOf(obClassOf<RVDInteractiveCanvasController>())) {
        RVU_ASSERT_FAILURE(kFunction, "bogus ICC class");
        return false;
    }
    if (!cvcClass->isSubclassOf(obClassOf<RVDVynCanvasViewController>())) {
        RVU_ASSERT_FAILURE(kFunction, "bogus CVC class");
        return false;
    }
    if (!*icc) {
        Ref<RVDInteractiveCanvasController> made = obCast<RVDInteractiveCanvasController>(iccClass->makeInstance());
        if (!made) return false;
        made->setDelegate(delegate);
        giveCanvasEditor(made.get());
        *icc = made;
    }
    Ref<RVDVynCanvasViewController> host = obCast<RVDVynCanvasViewController>(cvcClass->makeInstance());
    if (!host) return false;
    host->setInteractiveCanvasController(icc->get());
    *cvc = host;
    return true;
}

void HXCanvasCreate(OBObject* owner, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc) {
    HXCanvasCreateWithClass(owner, icc, cvc, nullptr, nullptr);
}
