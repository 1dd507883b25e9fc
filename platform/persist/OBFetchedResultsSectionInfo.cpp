/*
 * Holds one section's name and objects as they were handed over; a later fetch makes new sections
 * instead of changing these.
 */
#include "platform/persist/OBFetchedResultsSectionInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/persist/OBManagedObject.h"

OB_REGISTERS(OBFetchedResultsSectionInfo);

OBFetchedResultsSectionInfo::OBFetchedResultsSectionInfo(std::string name, std::vector<Ref<OBManagedObject>> objects)
    : _name(std::move(name)), _objects(std::move(objects)) {}

OBFetchedResultsSectionInfo::~OBFetchedResultsSectionInfo() = default;

Ref<OBFetchedResultsSectionInfo> OBFetchedResultsSectionInfo::make(std::string name,
                                                                   std::vector<Ref<OBManagedObject>> objects) {
    return adopt(new OBFetchedResultsSectionInfo(std::move(name), std::move(objects)));
}

std::string OBFetchedResultsSectionInfo::indexTitle() const {
    // An empty name has no first character to ask the range of.
    if (_name.empty()) return "";
    // Takes the whole composed character sequence, not the first byte, so an accented letter made
    // of several code units stays in one piece.
    return obUppercaseString(obSubstringWithRange(_name, obRangeOfComposedCharacterSequenceAtIndex(_name, 0)));
}

void OBFetchedResultsSectionInfo::obRegister(OBRegistry& r) {
    r.def<OBFetchedResultsSectionInfo, OBObject>("OBFetchedResultsSectionInfo")
        .exposed("numberOfObjects", &OBFetchedResultsSectionInfo::numberOfObjects);
}
