#pragma once
// One purchase a client asks the daemon to make: the buy parameters the store
// gave, whether it runs without the user watching, the account, and the
// identifier the client picks for it (the daemon keeps it as the purchase's
// row id). Travels as {"uniqueIdentifier", "buyParameters", "isBackgroundPurchase",
// "accountIdentifier", "downloadProperties", "createsDownloads", "affiliateIdentifier",
// "isPlaybackRequest", "isPreauthenticated", "ignoresForcedPasswordRestriction", "expectedDownloadFileSize"} and the
// buy's attributes by name; the daemon keeps it as a keyed archive of that dictionary with
// its "batchIdentifier". A key left out (an older client's, an older row's) is its default.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;
class VSURLRequestProperties;

// The encoding key naming a subclass ("VSTonePurchase"); a plain purchase has none.
inline constexpr std::string_view VSPurchaseClassKey = "purchaseClass";

class VSPurchase : public OBObject {
public:
    // A new purchase with a fresh identifier.
    static Ref<VSPurchase> initWithBuyParameters(std::string buyParameters);
    // Null for an encoding without an identifier; a tone purchase for one naming that class.
    static Ref<VSPurchase> newPurchaseWithWyreEncoding(const OBValue& encoding);
    virtual OBValue copyWyreEncoding() const;
    // Null for data that is no archive of a purchase.
    static Ref<VSPurchase> newPurchaseWithDatabaseEncoding(const OBData& data);
    OBData databaseEncoding() const;

    int64_t uniqueIdentifier() const noexcept { return _uniqueIdentifier; }
    const std::string& buyParameters() const noexcept { return _buyParameters; }
    bool isBackgroundPurchase() const noexcept { return _backgroundPurchase; }
    void setBackgroundPurchase(bool background) { _backgroundPurchase = background; }
    int64_t accountIdentifier() const noexcept { return _accountIdentifier; }
    void setAccountIdentifier(int64_t identifier) { _accountIdentifier = identifier; }
    void setUniqueIdentifier(int64_t identifier) { _uniqueIdentifier = identifier; }
    int64_t batchIdentifier() const noexcept { return _batchIdentifier; }
    void setBatchIdentifier(int64_t identifier) { _batchIdentifier = identifier; }
    // The download the purchase shows as until it is bought (download property names).
    const OBDictionary& downloadProperties() const noexcept { return _downloadProperties; }
    void setDownloadProperties(OBDictionary properties) { _downloadProperties = std::move(properties); }
    OBValue valueForDownloadProperty(std::string_view key) const;
    void setValue_forDownloadProperty(OBValue value, std::string_view key);
    bool createsDownloads() const noexcept { return _createsDownloads; }
    // What its downloads will take, in bytes, as the client says: an outside number (a negative one reads
    // as the largest, so it can never fit).
    uint64_t expectedDownloadFileSize() const noexcept { return _expectedDownloadFileSize; }
    void setExpectedDownloadFileSize(uint64_t bytes) { _expectedDownloadFileSize = bytes; }
    void setCreatesDownloads(bool creates) { _createsDownloads = creates; }
    void setBuyParameters(std::string buyParameters) { _buyParameters = std::move(buyParameters); }
    // Who referred the buy; the store hears it as "caller".
    const std::string& affiliateIdentifier() const noexcept { return _affiliateIdentifier; }
    void setAffiliateIdentifier(std::string identifier) { _affiliateIdentifier = std::move(identifier); }
    bool isPlaybackRequest() const noexcept { return _playbackRequest; }
    void setPlaybackRequest(bool playback) { _playbackRequest = playback; }
    // The client signed the user in for this buy already.
    bool isPreauthenticated() const noexcept { return _preauthenticated; }
    void setPreauthenticated(bool preauthenticated) { _preauthenticated = preauthenticated; }
    // A restriction that asks for the password at every buy does not force it for this one.
    bool ignoresForcedPasswordRestriction() const noexcept { return _ignoresForcedPasswordRestriction; }
    void setIgnoresForcedPasswordRestriction(bool ignores) { _ignoresForcedPasswordRestriction = ignores; }

    // What the buy reads besides the parameters; each travels under its own name.
    OBValue requiredDeviceCapabilities() const { return _buyAttributes["requiredDeviceCapabilities"]; }
    OBArray gratisIdentifiers() const;
    bool isGratisSoftwareClaim() const { return _buyAttributes["isGratisSoftwareClaim"].boolValue(); }
    bool usesLocalRedownloadParametersIfPossible() const { return _buyAttributes["usesLocalRedownloadParametersIfPossible"].boolValue(); }
    int64_t placeholderDownloadIdentifier() const { return _buyAttributes["placeholderDownloadIdentifier"].longLongValue(); }
    bool displaysOnLockScreen() const { return _buyAttributes["displaysOnLockScreen"].boolValue(); }
    OBValue enabledServiceType() const { return _buyAttributes["enabledServiceType"]; }
    OBArray filteredAssetTypes() const;
    // A purchase that makes no download but installer jobs (the application-store daemon's).
    bool createsJobs() const { return _buyAttributes["createsJobs"].boolValue(); }
    // The request's properties ("URLBagKey", "HTTPHeaders", …), none when not given.
    Ref<VSURLRequestProperties> requestProperties() const;
    // Sets one of the names above (null removes it).
    void setValue_forBuyAttribute(OBValue value, std::string_view name);

    static void obRegister(OBRegistry&);

protected:
    VSPurchase() = default;
    void assignFreshIdentifier(std::string buyParameters);

private:
    int64_t _uniqueIdentifier = 0;
    std::string _buyParameters;
    bool _backgroundPurchase = false;
    int64_t _accountIdentifier = 0;
    uint64_t _expectedDownloadFileSize = 0;
    int64_t _batchIdentifier = 0;
    OBDictionary _downloadProperties;
    bool _createsDownloads = true;
    std::string _affiliateIdentifier;
    bool _playbackRequest = false;
    bool _preauthenticated = false;
    bool _ignoresForcedPasswordRestriction = false;
    OBDictionary _buyAttributes;
};
