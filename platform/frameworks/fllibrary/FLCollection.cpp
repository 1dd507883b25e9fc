/*
 * Defines how a collection is stored and how its kind is told from its identifier. The attributes
 * are read and written by key, so the names in the entity description, the accessors and the
 * predicate must agree. Built-in collections are recognised by a fixed list of identifiers and
 * series ones by a prefix; whatever is neither belongs to the user. The dictionary form carries a
 * collection to backups and other devices.
 */
#include "FLCollection.h"

#include "FLCollection+Screens.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLCollection);

// Only collectionID is indexed, being the key collections are looked up by. The flags and the sort
// key have defaults, while the texts, the date and the member list start out unset.
Ref<OBEntityDescription> FLCollection::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make(std::string(kFLCollectionEntityName), "FLCollection");
    e->addAttribute("collectionID", OBStringAttributeType, true, OBValue())->setIndexed(true);
    e->addAttribute("title", OBStringAttributeType, true, OBValue());
    e->addAttribute("sortKey", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("isSeriesCollection", OBBooleanAttributeType, true, OBValue(false));
    e->addAttribute("seriesID", OBStringAttributeType, true, OBValue());
    e->addAttribute("deletedFlag", OBBooleanAttributeType, true, OBValue(false));
    e->addAttribute("lastModification", OBDateAttributeType, true, OBValue());
    e->addAttribute("assetIDs", OBTransformableAttributeType, true, OBValue());
    return e;
}

bool FLCollection::isDefaultCollection() { return isDefaultCollectionID(collectionID()); }

// Tolerates an unset or malformed list: anything but an array gives an empty result, and entries
// that aren't strings are skipped.
std::vector<std::string> FLCollection::assetIDs() {
    std::vector<std::string> ids;
    OBValue list = valueForKey("assetIDs");
    if (list.isArray())
        for (const OBValue& id : list.array())
            if (id.isString()) ids.push_back(id.string());
    return ids;
}

void FLCollection::setAssetIDs(const std::vector<std::string>& assetIDs) {
    setValue_forKey(OBValue(OBArray(assetIDs.begin(), assetIDs.end())), "assetIDs");
}

OBDictionary FLCollection::dictionaryRepresentation() {
    const std::vector<std::string> ids = assetIDs();
    OBDictionary d{{"collectionID", collectionID()},
                   {"title", title()},
                   {"sortKey", sortKey()},
                   {"deletedFlag", deletedFlag()},
                   {"assetIDs", OBValue(OBArray(ids.begin(), ids.end()))}};
    // Left out when never set, so a reader must expect the key to be missing.
    if (OBValue modified = valueForKey("lastModification"); modified.isDate()) d.set("lastModification", modified);
    return d;
}

bool FLCollection::isSeriesCollectionID(const std::string& collectionID) {
    // Searching backwards from position 0 can only match at the start. The prefix alone is
    // refused, so the series identifier cut from behind it is never empty.
    return collectionID.rfind(kFLCollectionSeriesIDPrefix, 0) == 0 && collectionID.size() > kFLCollectionSeriesIDPrefix.size();
}

std::string FLCollection::seriesCollectionIDForSeriesID(const std::string& seriesID) {
    // An empty series gives an empty identifier rather than a bare prefix, which the test above
    // would not recognise.
    return seriesID.empty() ? std::string() : std::string(kFLCollectionSeriesIDPrefix) + seriesID;
}

bool FLCollection::isDefaultCollectionID(const std::string& collectionID) {
    for (std::string_view id : {kFLCollectionDefaultAll, kFLCollectionDefaultIDBooks, kFLCollectionDefaultIDPDFs,
                                kFLCollectionDefaultIDAudioBooks, kFLCollectionDefaultIDSamples})
        if (collectionID == id) return true;
    return false;
}

Ref<OBPredicate> FLCollection::predicateForNonDeletedUserCollections() {
    // The same five identifiers as in isDefaultCollectionID; a new built-in collection has to be
    // added in both places, or it would be listed among the user's.
    OBArray defaults{OBValue(kFLCollectionDefaultAll), OBValue(kFLCollectionDefaultIDBooks), OBValue(kFLCollectionDefaultIDPDFs),
                     OBValue(kFLCollectionDefaultIDAudioBooks), OBValue(kFLCollectionDefaultIDSamples)};
    return OBPredicate::predicateWithFormat("deletedFlag == %@ AND isSeriesCollection == %@ AND NOT (collectionID IN %@)",
                                            false, false, OBValue(std::move(defaults)));
}

void FLCollection::obRegister(OBRegistry& r) {
    r.def<FLCollection, OBManagedObject>("FLCollection")
        .classMethod("isSeriesCollectionID:", &FLCollection::isSeriesCollectionID)
        .classMethod("seriesCollectionIDForSeriesID:", &FLCollection::seriesCollectionIDForSeriesID)
        .exposed("collectionID", &FLCollection::collectionID)
        .exposed("title", &FLCollection::title)
        .exposed("isSeriesCollection", &FLCollection::isSeriesCollection)
        .exposed("seriesID", &FLCollection::seriesID)
        .exposed("deletedFlag", &FLCollection::deletedFlag)
        .function("canAcceptContentTypes:", &flcollectionscreens::sendCanAcceptContentTypes);
}
