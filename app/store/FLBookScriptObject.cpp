/*
 * Copies a book's digest into fields when the object is made and offers them to a page's scripts.
 * One table of names decides which keys scripts see, both when a single key is asked for and when
 * all are listed. The version ID is the exception among the values: it comes from the app's bundle
 * and not from the digest.
 */
#include "FLBookScriptObject.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUWebScriptNameForKey.h"

OB_REGISTERS(FLBookScriptObject);

namespace {
// The digest is registered below but has no row here, so scripts get no name for it and it is not
// in the key list. A new field for scripts needs a row here as well as its registration.
constexpr VUWebScriptName kScriptNames[] = {
    {"davuID", "davuID"},
    {"publicationVersion", "publicationVersion"},
    {"humanReadablePublicationVersion", "humanReadablePublicationVersion"},
    {"dsID", "dsID"},
    {"isSample", "isSample"},
    {"storeFrontID", "storeFrontID"},
    {"versionID", "versionID"},
};

// Stores often send an ID as either type, and both end up as text: the number 101 and the string
// "101" give "101". A missing value or a list gives an empty string.
std::string text(const OBValue& value) { return value.isString() || value.isNumber() ? value.stringValue() : std::string(); }
}  // namespace

// The digest's keys differ from the field names in places: storeId fills davuID and sampleContent
// fills isSample. isSample has three states, null when the digest does not say, otherwise true or
// false. dsID keeps the type it came with, while the other IDs become text.
FLBookScriptObject::FLBookScriptObject(const OBDictionary& digest)
    : _davuID(text(digest["storeId"])),
      _publicationVersion(text(digest["publicationVersion"])),
      _humanReadablePublicationVersion(text(digest["publicationVersionHumanReadable"])),
      _dsID(digest["dsID"]),
      _isSample(digest["sampleContent"].isNull() ? OBValue() : OBValue(digest["sampleContent"].boolValue())),
      _storeFrontID(text(digest["storeFrontID"])),
      _versionID(text(OBBundle::mainBundle()->objectForInfoDictionaryKey(OBBundleShortVersionStringKey))),
      _digest(digest) {}

Ref<FLBookScriptObject> FLBookScriptObject::initWithDigest(const OBDictionary& digest) {
    return adopt(new FLBookScriptObject(digest));
}

// Prints isSample as (null), 0 or 1, so an unknown value can be told from false. A missing dsID
// prints as nothing after its label.
std::string FLBookScriptObject::description() const {
    return VUScriptObject::description() + " [DavuID:" + _davuID + "; DSID: " + text(_dsID) + "; PubVer:" + _publicationVersion +
           "; IsSample: " + (_isSample.isNull() ? std::string("(null)") : std::to_string(int(_isSample.boolValue()))) +
           "; StorefrontID: " + _storeFrontID + "; VersionID: " + _versionID + "]";
}

// Gives a null value for a key outside the table, which a caller can tell from a real name.
OBValue FLBookScriptObject::webScriptNameForKey(const std::string& key) {
    std::optional<std::string> name = VUWebScriptNameForKey(key, kScriptNames);
    return name ? OBValue(*name) : OBValue();
}

std::vector<std::string> FLBookScriptObject::impl_attributeKeys() { return VUWebScriptKeys(kScriptNames); }

// The exposed names, apart from digest, repeat the keys of the script name table, so renaming one
// means changing both places.
void FLBookScriptObject::obRegister(OBRegistry& r) {
    r.def<FLBookScriptObject, VUScriptObject>("FLBookScriptObject")
        .ivar("davuID", &FLBookScriptObject::_davuID)
        .ivar("publicationVersion", &FLBookScriptObject::_publicationVersion)
        .ivar("humanReadablePublicationVersion", &FLBookScriptObject::_humanReadablePublicationVersion)
        .ivar("dsID", &FLBookScriptObject::_dsID)
        .ivar("isSample", &FLBookScriptObject::_isSample)
        .ivar("storeFrontID", &FLBookScriptObject::_storeFrontID)
        .ivar("versionID", &FLBookScriptObject::_versionID)
        .ivar("digest", &FLBookScriptObject::_digest)
        .exposed("davuID", &FLBookScriptObject::davuID)
        .exposed("publicationVersion", &FLBookScriptObject::publicationVersion)
        .exposed("humanReadablePublicationVersion", &FLBookScriptObject::humanReadablePublicationVersion)
        .exposed("dsID", &FLBookScriptObject::dsID)
        .exposed("isSample", &FLBookScriptObject::isSample)
        .exposed("storeFrontID", &FLBookScriptObject::storeFrontID)
        .exposed("versionID", &FLBookScriptObject::versionID)
        .exposed("digest", &FLBookScriptObject::digest)
        .dispatched("attributeKeys", &FLBookScriptObject::impl_attributeKeys)
        .classMethod("webScriptNameForKey:", &FLBookScriptObject::webScriptNameForKey)
        .classMethod("webScriptClassName", &FLBookScriptObject::webScriptClassName);
}
