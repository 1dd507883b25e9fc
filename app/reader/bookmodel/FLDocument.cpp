/*
 * Describes the stored form of a book's manifest item and its links to the book record and to the
 * media-overlay elements. The schema built here names the keys that the accessors read and write,
 * so a key renamed on one side must be renamed on the other. Overlay elements are put in order
 * each time they are asked for.
 */
#include "app/reader/bookmodel/FLDocument.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBRelationshipDescription.h"

#include <algorithm>

OB_REGISTERS(FLDocument);

Ref<OBEntityDescription> FLDocument::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make("FLDocument", "FLDocument");
    e->addAttribute("href", OBStringAttributeType)->setIndexed(true);
    e->addAttribute("bookDatabaseKey", OBStringAttributeType)->setIndexed(true);
    // The default of -1 keeps a new record out of the reading order until an ordinal is set; 0
    // would make it the first spine document.
    e->addAttribute("documentOrdinal", OBInteger64AttributeType, true, OBValue(int64_t(-1)));
    for (const char* flag : {"nonlinearElement", "hasTocElements", "hasLandmarkElements", "hasPhysicalElements"})
        e->addAttribute(flag, OBBooleanAttributeType, true, OBValue(false));
    for (const char* text : {"manifestProperties", "mime", "manifestId"}) e->addAttribute(text, OBStringAttributeType);
    e->addAttribute("fileSize", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("orthography", OBTransformableAttributeType);
    e->addRelationship("bookInfo", "FLBookInfo", false, "documents", OBNullifyDeleteRule);
    // Deleting a document deletes its overlay elements with it, while the nullify rule on bookInfo
    // leaves the book in place.
    e->addRelationship("mediaOverlayElements", "FLMediaOverlayElement", true, "document", OBCascadeDeleteRule);
    // Serves queries that pick a book and then filter or sort by ordinal.
    e->addCompoundIndex({"bookDatabaseKey", "documentOrdinal"});
    return e;
}

Ref<FLDocument> FLDocument::newEmptyDocument(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLDocument>(context);
}

Ref<DXBookInfo> FLDocument::bookInfo() { return valueForKey("bookInfo").objectAs<DXBookInfo>(); }

std::vector<Ref<FLMediaOverlayElement>> FLDocument::mediaOverlayElements() {
    std::vector<Ref<FLMediaOverlayElement>> elements;
    for (const auto& o : objectsForKey("mediaOverlayElements"))
        if (auto e = obCast<FLMediaOverlayElement>(o)) elements.push_back(e);
    // Elements with equal elementOrder keep the order in which the relationship returned them.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a->elementOrder() < b->elementOrder(); });
    return elements;
}

void FLDocument::obRegister(OBRegistry& r) {
    r.def<FLDocument, OBManagedObject>("FLDocument")
        .property("orthography", &FLDocument::orthography, &FLDocument::setOrthography);
}
