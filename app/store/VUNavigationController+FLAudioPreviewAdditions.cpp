/*
 * Answers true for store navigation controllers, both as a plain function and as a method the
 * registry adds.
 */
#include "VUNavigationController+FLAudioPreviewAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNavigationController.h"

OB_REGISTERS_FN(flRegisterAudioPreviewAdditions);

bool audioPreviewPresenterAllowAudioPreview(const VUNavigationController*) { return true; }

void flRegisterAudioPreviewAdditions(OBRegistry& r) {
    // The lambda returns its own constant and does not call the function above, so a change must
    // touch both.
    r.extend<VUNavigationController>().method("audioPreviewPresenterAllowAudioPreview",
                                              std::function<OBValue(OBObject*)>([](OBObject*) { return OBValue(true); }));
}
