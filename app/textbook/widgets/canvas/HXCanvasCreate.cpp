/*
 * Builds a canvas controller and the host for its layers, and gives them out only when the whole
 * set is ready. The creating functions check the out pointers first, then the classes, and then
 * reuse or make a controller and tie it to its host. They work on local references and write the
 * caller's slots at the end, so a failed call leaves the slots as they were. The scroll view
 * variant goes through the plain one and adds checks on the scroll view that the controller owns.
 */
#include "HXCanvasCreate.h"

#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

namespace {

// These texts are given to the assertion macro as the failing function. A bad controller class
// passed to the scroll view variant is reported under kWithClass, because that variant gets its
// controller through the plain function.
constexpr const char* kWithClass = "void HXCanvasCreateWithClass(id, RVDInteractiveCanvasController **, RVDVynCanvasViewController **, Class, Class)";
constexpr const char* kWithScrollView =
    "void HXCanvasAndScrollViewCreateWithClass(id, RVDInteractiveCanvasController **, RVDVynCanvasViewController **, "
    "RVKScrollView **, Class, Class, Class)";
constexpr const char* kWithClippingHost =
    "void HXCanvasAndClippingLayerHostCreateWithClass(id, RVDInteractiveCanvasController **, HXWClippingLayerHost **, Class)";

// The textbook's canvas editor, where the program has one (the document view builds it).
void giveCanvasEditor(RVDInteractiveCanvasController* icc) {
    // Looked up by name at run time, so nothing here depends on the editor's class being linked
    // in. Where it isn't registered, the controller simply gets no editor from here.
    OBClass* cls = obClassNamed("HXCanvasEditor");
    Ref<OBObject> editor = cls ? cls->makeInstance() : nullptr;
    static const OBSel init = obSel("initWithInteractiveCanvasController:");
    if (!editor) return;
    if (obRespondsToSelector(editor.get(), init)) obSend<void>(editor.get(), init, static_cast<OBObject*>(icc));
    icc->setCanvasEditor(editor.get());
}

// The controller class to make (none: the text one), or none when it is of the wrong kind (reported).
OBClass* controllerClass(OBClass* iccClass, const char* function) {
    if (!iccClass) iccClass = obClassOf<RVWPInteractiveCanvasController>();
    if (iccClass->isSubclassOf(obClassOf<RVDInteractiveCanvasController>())) return iccClass;
    RVU_ASSERT_FAILURE(function, "bogus ICC class");
    return nullptr;
}

// The controller in the slot, or a new one of the class with the delegate and the textbook's editor.
Ref<RVDInteractiveCanvasController> controllerFor(OBObject* delegate, const Ref<RVDInteractiveCanvasController>& given, OBClass* cls) {
    // A controller already in the slot comes back as it is: neither the delegate nor the class
    // argument is applied to it, and its own class isn't compared with cls.
    if (given) return given;
    Ref<RVDInteractiveCanvasController> made = obCast<RVDInteractiveCanvasController>(cls->makeInstance());
    if (!made) return nullptr;
    made->setDelegate(delegate);
    giveCanvasEditor(made.get());
    return made;
}

}  // namespace

bool HXCanvasCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc,
                             OBClass* iccClass, OBClass* cvcClass) {
    if (!icc || !cvc) return false;
    // A failure here is acted on only after the view controller class has been checked, so a call
    // with both classes wrong gets the "bogus CVC class" report as well.
    iccClass = controllerClass(iccClass, kWithClass);
    if (!cvcClass) cvcClass = obClassOf<RVWPVynCanvasViewController>();
    if (!cvcClass->isSubclassOf(obClassOf<RVDVynCanvasViewController>())) {
        RVU_ASSERT_FAILURE(kWithClass, "bogus CVC class");
        return false;
    }
    if (!iccClass) return false;
    Ref<RVDInteractiveCanvasController> controller = controllerFor(delegate, *icc, iccClass);
    Ref<RVDVynCanvasViewController> host = obCast<RVDVynCanvasViewController>(cvcClass->makeInstance());
    if (!controller || !host) return false;
    host->setInteractiveCanvasController(controller.get());  // and so the controller's layer host
    *icc = controller;
    *cvc = host;
    return true;
}

OBObject* HXCanvasTextbookDocumentRoot(OBObject* candidate) {
    OBClass* textbookRoot = obClassNamed("HXDocumentRoot");
    // The answer is null for no object, for a program where no such class is registered, and for
    // an object of another class. The tests before the last one guard its dereferences.
    return candidate && textbookRoot && candidate->obClass()->isSubclassOf(textbookRoot) ? candidate : nullptr;
}

void HXCanvasCreate(OBObject* owner, Ref<RVDInteractiveCanvasController>* icc, Ref<RVDVynCanvasViewController>* cvc) {
    // The result is dropped, so a caller learns of a failure only from slots left unfilled.
    HXCanvasCreateWithClass(owner, icc, cvc, nullptr, nullptr);
}

bool HXCanvasAndScrollViewCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc,
                                          Ref<RVDVynCanvasViewController>* cvc, Ref<RVKScrollView>* scrollView,
                                          OBClass* iccClass, OBClass* cvcClass, OBClass* scrollViewClass) {
    if (!icc || !cvc || !scrollView) return false;
    if (!scrollViewClass) scrollViewClass = obClassOf<RVKScrollView>();
    // A class has to count as a subclass of itself here, or the default just filled in would fail
    // its own check.
    if (!scrollViewClass->isSubclassOf(obClassOf<RVKScrollView>())) {
        RVU_ASSERT_FAILURE(kWithScrollView, "bogus scroll view class");
        return false;
    }
    // The class is checked against a controller passed in before anything is made.
    if (*icc && !(*icc)->scrollView()->obClass()->isSubclassOf(scrollViewClass)) {
        // Refusing now matters for a controller passed in: by the later check, the plain function
        // would already have tied it to a new host.
        RVU_ASSERT_FAILURE(kWithScrollView, "bogus scroll view class");
        return false;
    }
    // Local copies go into the plain call, so the caller's slots stay untouched if the scroll view
    // turns out to be of the wrong class afterwards.
    Ref<RVDInteractiveCanvasController> controller = *icc;
    Ref<RVDVynCanvasViewController> host;
    if (!HXCanvasCreateWithClass(delegate, &controller, &host, iccClass, cvcClass)) return false;
    // A new controller has a scroll view to look at only once it is made, so its class can't be
    // checked any earlier.
    RVDScrollView* own = controller->scrollView();
    if (!own->obClass()->isSubclassOf(scrollViewClass)) {
        RVU_ASSERT_FAILURE(kWithScrollView, "bogus scroll view class");
        host->teardown();
        // Only a controller made by this call is torn down; one passed in stays the caller's to
        // end.
        if (!*icc) controller->teardown();
        return false;
    }
    own->setDelegate(controller.get());
    *icc = controller;
    *cvc = host;
    *scrollView = Ref<RVKScrollView>(own);
    return true;
}

bool HXCanvasAndClippingLayerHostCreateWithClass(OBObject* delegate, Ref<RVDInteractiveCanvasController>* icc,
                                                 Ref<HXWClippingLayerHost>* host, OBClass* iccClass) {
    if (!icc || !host) return false;
    iccClass = controllerClass(iccClass, kWithClippingHost);
    if (!iccClass) return false;
    Ref<RVDInteractiveCanvasController> controller = controllerFor(delegate, *icc, iccClass);
    if (!controller) return false;
    Ref<HXWClippingLayerHost> clip = HXWClippingLayerHost::make();
    // Both ends of the link are set by hand here, whereas the canvas view controller's setter sets
    // the controller's layer host too.
    controller->setLayerHost(clip.get());
    clip->setInteractiveCanvasController(controller.get());
    *icc = controller;
    *host = clip;
    return true;
}
