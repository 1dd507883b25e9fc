/*
 * Declares the stored shape of a media overlay clip and implements its creation, document lookup
 * and runtime registration. The attribute names must match the keys the header's accessors pass to
 * valueForKey and setValue_forKey.
 */
#include "app/reader/bookmodel/FLMediaOverlayElement.h"

#include "app/reader/bookmodel/FLDocument.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBRelationshipDescription.h"

OB_REGISTERS(FLMediaOverlayElement);

Ref<OBEntityDescription> FLMediaOverlayElement::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make("FLMediaOverlayElement", "FLMediaOverlayElement");
    e->addAttribute("elementId", OBStringAttributeType);
    e->addAttribute("audioHref", OBStringAttributeType);
    // With both times at their default of 0, a clip runs from the start to the end of its audio.
    e->addAttribute("clipBegin", OBDoubleAttributeType, true, OBValue(0.0));
    e->addAttribute("clipEnd", OBDoubleAttributeType, true, OBValue(0.0));
    e->addAttribute("elementOrder", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    // Paired with "mediaOverlayElements" on the document; nullify means deleting a clip only
    // clears the link and leaves the document in place.
    e->addRelationship("document", "FLDocument", false, "mediaOverlayElements", OBNullifyDeleteRule);
    return e;
}

Ref<FLMediaOverlayElement> FLMediaOverlayElement::newEmptyMediaOverlayElement(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLMediaOverlayElement>(context);
}

Ref<FLDocument> FLMediaOverlayElement::document() { return valueForKey("document").objectAs<FLDocument>(); }

void FLMediaOverlayElement::obRegister(OBRegistry& r) {
    r.def<FLMediaOverlayElement, OBManagedObject>("FLMediaOverlayElement");
}
