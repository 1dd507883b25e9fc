/*
 * Pulses a text range on a canvas through the find-results channel: the range is wrapped as a
 * search reference, posted in a find-state notification with an extra flag, and the canvas layout
 * is then invalidated. The same routine is registered as a runtime method, so it can also be
 * reached by selector string.
 */
#include "RVDInteractiveCanvasController+PulseAdditions.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPSearchReference.h"
#include "platform/frameworks/rvreading/storage/RVWPSelection.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVURetainedPointerKeyDictionary.h"

#include <string>

OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerPulseAdditions);

namespace {
// The mark that makes the textbook text rep take the message as a pulse, not a find result.
constexpr const char* kMessageIsForHXWPRepKey = "HXMessageIsForHXWPRep";
}  // namespace

void pulseStorage_range(RVDInteractiveCanvasController* icc, RVWPStorage* storage, OBRange range) {
    if (!icc || !storage) return;
    // Keyed by the storage itself: the rep showing that storage takes its reference.
    Ref<RVURetainedPointerKeyDictionary> references = RVURetainedPointerKeyDictionary::make();
    references->setObject_forKey(RVWPSearchReference::makeWithStorage_selection(storage, RVWPSelection::makeWithRange(range)), storage);
    OBDictionary info;
    info.set(std::string(RVKSearchReferencesToHighlightKey), OBValue(Ref<OBObject>(references)));
    info.set(kMessageIsForHXWPRepKey, OBValue(true));
    // Passing icc as the notification's object lets observers tell which canvas the pulse belongs
    // to; info is moved from here and must not be read afterwards.
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(RVKFindUIStateChangedNotification, icc, std::move(info));
    icc->layoutInvalidated();
}

void obRegisterRVDInteractiveCanvasControllerPulseAdditions(OBRegistry& r) {
    r.extend<RVDInteractiveCanvasController>().method<void(OBObject*, OBObject*, OBRange)>(
        "pulseStorage:range:", [](OBObject* self, OBObject* storage, OBRange range) {
            // A storage of another type turns null in the dynamic_cast, so the call ends at the
            // early return; the static_cast relies on the method being registered on this class.
            pulseStorage_range(static_cast<RVDInteractiveCanvasController*>(self), dynamic_cast<RVWPStorage*>(storage), range);
        });
}
