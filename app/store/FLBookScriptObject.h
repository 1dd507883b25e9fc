#pragma once
// A library book as a store page's script sees it ("MelodexBook"): store
// identifier, versions, account, whether it is a sample, the storefront and
// the app's version, all taken from a digest when it is made and never changed.
// The digest itself stays out of script's reach.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storeui/VUScriptObject.h"

#include <string>

class OBRegistry;

class FLBookScriptObject : public VUScriptObject {
public:
    // The digest's "storeId", "publicationVersion", "publicationVersionHumanReadable", "dsID", "sampleContent"
    // and "storeFrontID"; the version is the app's own short version.
    static Ref<FLBookScriptObject> initWithDigest(const OBDictionary& digest);

    const std::string& davuID() const noexcept { return _davuID; }
    const std::string& publicationVersion() const noexcept { return _publicationVersion; }
    const std::string& humanReadablePublicationVersion() const noexcept { return _humanReadablePublicationVersion; }
    const OBValue& dsID() const noexcept { return _dsID; }
    const OBValue& isSample() const noexcept { return _isSample; }
    bool isSampleBook() const { return _isSample.boolValue(); }
    const std::string& storeFrontID() const noexcept { return _storeFrontID; }
    const std::string& versionID() const noexcept { return _versionID; }
    const OBDictionary& digest() const noexcept { return _digest; }
    std::string description() const override;

    // The script name of a field; none for any other key.
    static OBValue webScriptNameForKey(const std::string& key);
    // What script's toString calls the record ("[object MelodexBook]").
    static constexpr std::string_view scriptClassName() { return "MelodexBook"; }
    static std::string webScriptClassName() { return std::string(scriptClassName()); }

    static void obRegister(OBRegistry&);

private:
    explicit FLBookScriptObject(const OBDictionary& digest);
    std::vector<std::string> impl_attributeKeys();

    std::string _davuID;
    std::string _publicationVersion;
    std::string _humanReadablePublicationVersion;
    OBValue _dsID;
    OBValue _isSample;
    std::string _storeFrontID;
    std::string _versionID;
    OBDictionary _digest;
};
