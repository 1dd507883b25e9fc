/*
 * Offers to download dictionaries when a lookup controller would otherwise have none to search.
 * The entry point is handleMissingDictionaries: it asks whether the check applies, then queries
 * the assets, and only then builds an alert and presents it from a controller that can show it.
 * Accepting the alert sends the lookup controller the selector whose presence was tested at the
 * start. The same three functions are registered as methods on the controller class, so they can
 * be called directly or sent through the runtime.
 */
#include "app/mediacore/views/UXReferenceLibraryViewController+VXAdditions.h"

#include "app/mediacore/views/FLShapeView.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/system/lookup/PSAssetQuery.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS_FN(vxRegisterReferenceLibraryAdditions);

namespace {
// The class is passed only to choose the bundle the strings come from; no shape view is made here.
std::string localized(const char* key) {
    return OBBundle::localizedStringForClass(obClassOf<FLShapeView>(), key);
}

// The controller itself once it shows; before that, the key window's root, so the offer is not refused.
UXViewController* presenter(UXReferenceLibraryViewController* controller) {
    // isViewLoaded is tested first so that asking for the window never makes the view load early.
    if (controller->isViewLoaded() && controller->viewIfLoaded()->window()) return controller;
    UXWindow* key = UXWindow::keyWindow();
    // With no key window, or one without a root, the controller itself is the last resort.
    return key && key->rootViewController() ? key->rootViewController() : controller;
}
}  // namespace

bool _shouldCheckForDictionaries(UXReferenceLibraryViewController* controller) {
    if (isFernhillOrLater()) return false;
    // The alert's default action sends this selector later, so a controller that doesn't answer it
    // must not get the offer.
    return obRespondsToSelector(controller, OB_SEL("pushDownloadManager:"));
}

bool _hasAnyDictionaries(UXReferenceLibraryViewController*) {
    Ref<PSAssetQuery> query = PSAssetQuery::initWithType(std::string(PSAssetTypeDictionary));
    // The query is synchronous: its results are read straight after it, and the caller waits
    // meanwhile.
    query->queryMetaDataSync();
    // An asset the catalogue merely lists ("not present") is no dictionary on the device.
    for (const Ref<PSAsset>& asset : query->results())
        if (asset->state() == PSAssetStateInstalled || asset->state() == PSAssetStateDownloading) return true;
    return false;
}

void handleMissingDictionaries(UXReferenceLibraryViewController* controller) {
    // The order matters: the null test guards the other two, and the cheap release and selector
    // test spares newer releases the blocking asset query.
    if (!controller || !_shouldCheckForDictionaries(controller) || _hasAnyDictionaries(controller)) return;
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("No_Dictionaries_Title"), localized("No_Dictionaries_Body"), UXAlertControllerStyleAlert);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("No_Dictionaries_Cancel"),
                                                                  UXAlertActionStyleCancel)
                         .get());
    // The alert holds its handlers while it is on screen, so the handler takes a weak reference
    // and doesn't keep the controller alive. If the controller has gone by the time of the tap,
    // lock gives null and nothing is sent.
    Weak<UXReferenceLibraryViewController> weak(controller);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(
                         localized("No_Dictionaries_OK"), UXAlertActionStyleDefault,
                         [weak](UXAlertAction*) {
                             if (Ref<UXReferenceLibraryViewController> c = weak.lock())
                                 obSend<void>(c.get(), OB_SEL("pushDownloadManager:"), static_cast<OBObject*>(nullptr));
                         })
                         .get());
    presenter(controller)->presentViewController_animated_completion(alert.get(), true);
}

// Each registered method casts the receiver back to the controller type and calls the free
// function of the same name, so both routes run the same code.
void vxRegisterReferenceLibraryAdditions(OBRegistry& r) {
    auto self = [](OBObject* o) { return static_cast<UXReferenceLibraryViewController*>(o); };
    r.extend<UXReferenceLibraryViewController>()
        .method<bool(OBObject*)>("_shouldCheckForDictionaries",
                                 [self](OBObject* o) { return _shouldCheckForDictionaries(self(o)); })
        .method<bool(OBObject*)>("_hasAnyDictionaries", [self](OBObject* o) { return _hasAnyDictionaries(self(o)); })
        .method<void(OBObject*)>("handleMissingDictionaries",
                                 [self](OBObject* o) { handleMissingDictionaries(self(o)); });
}
