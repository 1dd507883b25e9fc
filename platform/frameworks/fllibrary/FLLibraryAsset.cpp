/*
 * Turns the shared field lists into a managed object: the same macros yield the stored attributes
 * and the typed getters, so the two cannot drift apart. A getter fetches its value by key and
 * passes it through `read`, which makes the C++ type from the stored one. The static predicates
 * describe common selections over these attributes for callers to fetch with. A newly inserted
 * asset gets its dates stamped, and the registration at the end makes chosen getters reachable by
 * name.
 */
#include "FLLibraryAsset.h"
#include "FLLibraryAsset+Services.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryAsset);

namespace {

using namespace fl_asset_detail;

// `kind` is the type name exactly as spelled in the field lists. A URL is stored as its string and
// rebuilt by `read<URL>`. A kind not named here falls through to a real, so a new integer or text
// kind needs its own line.
OBAttributeType storedType(std::string_view kind) {
    if (kind == "String" || kind == "URL") return OBStringAttributeType;
    if (kind == "Bool") return OBBooleanAttributeType;
    if (kind == "Int16") return OBInteger16AttributeType;
    if (kind == "Int64" || kind == "UInt64") return OBInteger64AttributeType;
    if (kind == "Date") return OBDateAttributeType;
    // Numbers of any kind (flags, versions, sort keys): the store binds a
    // transformable scalar as itself and reads it back as none, so they are reals.
    return OBDoubleAttributeType;
}

// Declared without a body on purpose of the specialisations below: a field kind that has none
// fails the build instead of being converted in some default way.
template <class T>
T read(const OBValue& v);
// A missing value, or one of another type, reads as an empty string, so callers cannot tell "never
// set" from "set to empty" through the getter; a nil predicate can.
template <>
String read<String>(const OBValue& v) { return v.isString() ? v.string() : String(); }
template <>
URL read<URL>(const OBValue& v) { return v.isString() ? OBURL::URLWithString(v.string()) : URL(); }
template <>
Bool read<Bool>(const OBValue& v) { return v.boolValue(); }
template <>
Int64 read<Int64>(const OBValue& v) { return v.longLongValue(); }
// Narrows from 64 bits, so a value outside -32768 to 32767 does not survive the trip.
template <>
Int16 read<Int16>(const OBValue& v) { return Int16(v.longLongValue()); }
template <>
UInt64 read<UInt64>(const OBValue& v) { return v.unsignedLongLongValue(); }
// Keeps the value wrapped, so a caller can tell no number from a stored 0, which a plain integer
// getter could not show.
template <>
Number read<Number>(const OBValue& v) { return v.isNumber() ? v : Number(); }
template <>
Date read<Date>(const OBValue& v) { return v.isDate() ? Date(v.date()) : Date(); }

// `%K` puts the key in as an attribute name, where `%@` would make it a string constant. With
// "assetID" and the identifiers a and b the result is: assetID IN {a, b}. An empty list matches no
// asset.
Ref<OBPredicate> inList(const char* key, const std::vector<std::string>& ids) {
    OBArray list(ids.begin(), ids.end());
    return OBPredicate::predicateWithFormat("%K IN %@", std::string(key), OBValue(std::move(list)));
}

}  // namespace

Ref<OBEntityDescription> FLLibraryAsset::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make(std::string(kFLLibraryAssetEntityName), "FLLibraryAsset");
// `#kind` passes the type's name as text to `storedType`: an entry of kind Int16 becomes a 16-bit
// integer attribute under its key, with no default value. Adding an entry to either list therefore
// changes the stored model too.
#define FL_ATTRIBUTE(kind, getter, key) e->addAttribute(key, storedType(#kind), true, OBValue());
    FL_ASSET_REQUIRED_FIELDS(FL_ATTRIBUTE)
    FL_ASSET_OPTIONAL_FIELDS(FL_ATTRIBUTE)
#undef FL_ATTRIBUTE
    e->addAttribute("path", OBStringAttributeType, true, OBValue());
    e->addAttribute("sortKey", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    e->addAttribute("mergeRank", OBInteger64AttributeType, true, OBValue(int64_t(0)));
    // All the sources' records for the book sit in this one dictionary value, so a query cannot
    // select on what is inside it; what queries need has its own attribute.
    e->addAttribute("dataSourceRecords", OBTransformableAttributeType, true, OBValue());
    // The look-up predicates below select on these three keys. A key the entity does not have is
    // skipped silently, so renaming one in the field lists would lose its index without any error.
    for (const char* key : {"assetID", "temporaryAssetID", "seriesID"})
        if (OBAttributeDescription* attribute = e->attributeNamed(key)) attribute->setIndexed(true);
    return e;
}

// Each list entry defines one member function, whose return type also picks the `read`
// specialisation. The class must declare a getter of the same name and type.
#define FL_LIBRARY_ASSET_GETTER(kind, getter, key) \
    kind FLLibraryAsset::getter() { return read<kind>(valueForKey(key)); }
FL_ASSET_REQUIRED_FIELDS(FL_LIBRARY_ASSET_GETTER)
FL_ASSET_OPTIONAL_FIELDS(FL_LIBRARY_ASSET_GETTER)
#undef FL_LIBRARY_ASSET_GETTER

std::string FLLibraryAsset::path() { return read<String>(valueForKey("path")); }
int64_t FLLibraryAsset::sortKey() { return valueForKey("sortKey").longLongValue(); }

OBDictionary FLLibraryAsset::dataSourceRecords() {
    OBValue records = valueForKey("dataSourceRecords");
    // An asset without records gives an empty dictionary, so callers can walk it without a test.
    return records.isDictionary() ? records.dictionary() : OBDictionary();
}

// The deleted and context checks come first, so identifiers are read only from an asset still
// attached to a context. Either identifier is enough: a book with just a temporary one is valid.
bool FLLibraryAsset::isValid() {
    return !isDeleted() && managedObjectContext() && (!assetID().empty() || !temporaryAssetID().empty());
}

Ref<OBPredicate> FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(const std::vector<std::string>& assetIDs) {
    return inList("assetID", assetIDs);
}
Ref<OBPredicate> FLLibraryAsset::predicateForTemporaryAssetIDsTaggedLibraryAssets(const std::vector<std::string>& ids) {
    return inList("temporaryAssetID", ids);
}
// The container shares its books' seriesID and has to be kept out. For a series of two books and a
// container, this matches the two books and the next predicate matches the container.
Ref<OBPredicate> FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(const std::string& seriesID) {
    return OBPredicate::predicateWithFormat("seriesID == %@ AND contentType != %@", seriesID,
                                            int(FLAssetContentTypeContainer));
}
Ref<OBPredicate> FLLibraryAsset::predicateForContainerWithSeriesIDLibraryAsset(const std::string& seriesID) {
    return OBPredicate::predicateWithFormat("seriesID == %@ AND contentType == %@", seriesID,
                                            int(FLAssetContentTypeContainer));
}
Ref<OBPredicate> FLLibraryAsset::predicateForContainerLibraryAssets() {
    return OBPredicate::predicateWithFormat("contentType == %@", int(FLAssetContentTypeContainer));
}
// Matches the local state alone; a book still downloading or importing needs one of the two wider
// predicates below.
Ref<OBPredicate> FLLibraryAsset::predicateForLocalLibraryAssets() {
    return OBPredicate::predicateWithFormat("state == %@", int(FLAssetStateLocal));
}
Ref<OBPredicate> FLLibraryAsset::predicateForLocalOrDownloadingLibraryAssets() {
    return OBPredicate::predicateWithFormat("state == %@ OR state == %@", int(FLAssetStateLocal),
                                            int(FLAssetStateDownloading));
}
Ref<OBPredicate> FLLibraryAsset::predicateForLocalOrImportingLibraryAssets() {
    return OBPredicate::predicateWithFormat("state == %@ OR state == %@", int(FLAssetStateLocal),
                                            int(FLAssetStateImporting));
}
// No identifier can be stored as nil or as an empty string, so both are ruled out. Books known
// only by a temporary identifier drop out here.
Ref<OBPredicate> FLLibraryAsset::predicateForLibraryAssetWithValidAssetID() {
    return OBPredicate::predicateWithFormat("assetID != nil AND assetID != %@", std::string());
}
// The cloud state leaves out store books that are already local or on their way.
Ref<OBPredicate> FLLibraryAsset::predicateForDownloadableStoreLibraryAssets() {
    return OBPredicate::predicateWithFormat("storeID != nil AND state == %@", int(FLAssetStateCloud));
}
// Only a flag with no value counts as missing; a stored false is an answer. This needs the
// attribute to have no default, as the field lists give it.
Ref<OBPredicate> FLLibraryAsset::predicateForLibraryAssetsMissingExplicitContentFlag() {
    return OBPredicate::predicateWithFormat("storeID != nil AND isExplicit == nil");
}

// Runs on insertion and not when a stored asset is fetched again, so creationDate keeps its first
// value.
void FLLibraryAsset::impl_awakeFromInsert() { FLLibraryAssetStampNewAsset(this); }

void FLLibraryAsset::obRegister(OBRegistry& r) {
    // What every library entry answers, book or series, whichever store it came from.
    r.protocol("FLLibraryAsset").required<std::string()>("title").required<std::string()>("seriesID");
    // The strings are the names callers use at run time, so changing one breaks them without a
    // compile error. `awakeFromInsert` must stay registered for the stamping above to be reached
    // by that name.
    r.def<FLLibraryAsset, OBManagedObject>("FLLibraryAsset")
        .adopts("FLAssetAccountIdentifiers")
        .adopts("FLLibraryAsset")
        .exposed("assetID", &FLLibraryAsset::assetID)
        .exposed("temporaryAssetID", &FLLibraryAsset::temporaryAssetID)
        .exposed("dataSourceIdentifier", &FLLibraryAsset::dataSourceIdentifier)
        .exposed("path", &FLLibraryAsset::path)
        .exposed("isValid", &FLLibraryAsset::isValid)
        .exposed("purchasedDSID", &FLLibraryAsset::purchasedDSID)
        .exposed("downloadedDSID", &FLLibraryAsset::downloadedDSID)
        .exposed("familyID", &FLLibraryAsset::familyID)
        // What the accessibility layer reads by name.
        .exposed("isLocal", &FLLibraryAsset::isLocal)
        .exposed("isCloud", &FLLibraryAsset::isCloud)
        .exposed("isSeriesItem", &FLLibraryAsset::isSeriesItem)
        .exposed("isSeriesContainer", &FLLibraryAsset::isSeriesContainer)
        .exposed("contentType", &FLLibraryAsset::contentType)
        .dispatched("awakeFromInsert", &FLLibraryAsset::impl_awakeFromInsert);
}
